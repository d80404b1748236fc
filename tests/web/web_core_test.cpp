// The web writer's own pieces, each against an independent implementation of the same
// thing: Qt's SHA-256, PNG reader, JSON reader and font metrics.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <QCryptographicHash>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>

#include "compiler/web/caption_metrics.h"
#include "compiler/web/item_font_file.h"
#include "compiler/web/json.h"
#include "compiler/web/page_look.h"
#include "compiler/web/png_writer.h"
#include "compiler/web/sha256.h"
#include "pageview/qt/item_fonts.h"
#include "pageview/qt/kit_fonts.h"

namespace {

using quom::web::Json;

// Every length around the padding's edges (55, 56, 63, 64 bytes and the next block's)
// and a text longer than a few blocks.
TEST(Sha256, MatchesQtForEveryLengthAroundTheBlocks) {
    const auto digest = quom::web::Sha256("abc");
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(digest.data()), 32).toHex(),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    std::string text;
    for (int length = 0; length <= 300; ++length) {
        const auto ours = quom::web::Sha256(text);
        const QByteArray qt =
            QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha256);
        ASSERT_EQ(QByteArray(reinterpret_cast<const char*>(ours.data()), 32), qt)
            << "length " << length;
        text += static_cast<char>('a' + length * 7 % 26 + (length % 5 == 0 ? 0x80 : 0));
    }
}

// Pictures read back by Qt's PNG reader with the pixels they were written with: opaque
// ones as RGB, ones a metafile left bare as RGBA, widths that fill no whole word, and
// rows of gradients, steps and noise, for which each of the row filters is chosen.
TEST(PngWriter, QtReadsBackThePixels) {
    const struct {
        const char* name;
        int width, height;
        bool bare_corner, mixed;
    } cases[] = {{"opaque", 7, 5, false, false},
                 {"with a bare corner", 3, 4, true, false},
                 {"one", 1, 1, false, false},
                 {"mixed rows", 61, 40, false, true},
                 {"mixed rows, some bare", 33, 29, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        quom::web::Pixels pixels{c.width, c.height, {}};
        std::uint32_t noise = 12345;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                noise = noise * 1103515245u + 12345u;
                std::uint32_t pixel =
                    0xFF000000u | (x * 40u % 256) << 16 | (y * 60u % 256) << 8 | 0x33u;
                if (c.mixed && y % 4 == 1) pixel = 0xFF000000u | (noise >> 8 & 0xFFFFFF);
                if (c.mixed && y % 4 == 2) pixel = 0xFF000000u | (x / 8 % 2 ? 0xFFFFFF : 0x102030);
                if (c.mixed && y % 4 == 3) pixel = 0xFF000000u | (x + y) * 0x030201u;
                if (c.mixed && c.bare_corner && (noise >> 20) % 3 == 0) pixel &= 0x80FFFFFFu;
                pixels.argb.push_back(pixel);
            }
        }
        if (c.bare_corner) pixels.argb[0] = 0;
        const std::string png = quom::web::PngFile(pixels);
        QImage image;
        ASSERT_TRUE(image.loadFromData(reinterpret_cast<const uchar*>(png.data()),
                                       static_cast<int>(png.size()), "PNG"));
        EXPECT_EQ(image.hasAlphaChannel(), c.bare_corner);
        image = image.convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(c.width, c.height));
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                EXPECT_EQ(image.pixel(x, y), pixels.argb[y * c.width + x]) << x << "," << y;
    }
    EXPECT_EQ(quom::web::PngFile({}), "");
    EXPECT_EQ(quom::web::PngFile({2, 2, {0xFF000000u}}), "");  // fewer pixels than its size
}

// The show's JSON as a JSON reader takes it: the texts the pages may hold, numbers of
// every kind the show carries, nesting, and keys in one order whatever order they
// were set in.
TEST(Json, IsReadBackAsWritten) {
    const std::string texts[] = {"plain",
                                 "quote \" and backslash \\",
                                 "tab\tline\nreturn\r",
                                 std::string("nul \0 bell \a", 12),
                                 "café — ünïcode",
                                 ""};
    Json show = Json::Object({{"zeta", 1}, {"alpha", true}});
    Json list = Json::Array();
    for (const std::string& text : texts) list.Append(text);
    show["texts"] = list;
    show["numbers"] = Json::Object({{"int", -42},
                                    {"large", 2147483647.0},
                                    {"half", 1.5},
                                    {"huge", 1e300},
                                    {"not", std::numeric_limits<double>::quiet_NaN()}});
    show["nothing"] = Json();
    const std::string text = show.Text();
    EXPECT_EQ(text.rfind("{\"alpha\":true,", 0), 0u) << text;
    QJsonParseError error;
    const QJsonObject read =
        QJsonDocument::fromJson(QByteArray::fromStdString(text), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << text;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(read["texts"][i].toString().toStdString(), texts[i]) << i;
    EXPECT_EQ(read["numbers"]["int"].toInt(), -42);
    EXPECT_EQ(read["numbers"]["large"].toDouble(), 2147483647.0);
    EXPECT_NE(text.find("\"large\":2147483647"), std::string::npos) << text;
    EXPECT_EQ(read["numbers"]["half"].toDouble(), 1.5);
    EXPECT_EQ(read["numbers"]["huge"].toDouble(), 1e300);
    EXPECT_TRUE(read["numbers"]["not"].isNull());
    EXPECT_TRUE(read["nothing"].isNull());
    EXPECT_EQ(read["zeta"].toInt(), 1);
}

// The caption face measured from its file gives the Linux player's pixel sizes and
// line heights at every size, and widths as close as whole-pixel advances and the
// face's kerning come to the player's.
class CaptionMetricsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        quom::LoadKitFonts();
        font_ = quom::web::ItemFontFile();
        ASSERT_FALSE(font_.bytes.empty()) << "no file for " << font_.family;
    }
    quom::web::FontFile font_;
};

TEST_F(CaptionMetricsTest, SizesAndLinesAreThePlayersAtEverySize) {
    const quom::web::CaptionMetrics metrics(font_.bytes);
    for (int points = 1; points <= 72; ++points) {
        const QFont font = quom::ItemFont(points);
        const quom::web::FontLook look = metrics.Look(points);
        EXPECT_EQ(look.pixels, QFontInfo(font).pixelSize()) << points;
        EXPECT_EQ(look.line_height, QFontMetrics(font).height()) << points;
    }
}

TEST_F(CaptionMetricsTest, WidthsFollowTheFacesAdvancesAndKerning) {
    const quom::web::CaptionMetrics metrics(font_.bytes);
    // Every letter of the code page alone, and captions without kerned pairs or
    // ligatures, at every size from 6 to 40 points: the player's widths to the pixel.
    std::vector<std::u32string> texts = {U"Next page", U"Crème brûlée", U"Übung 123", U"Quit"};
    for (char32_t c = 0x21; c < 0x100; ++c)
        if (c < 0x7F || c > 0xA0) texts.push_back(std::u32string(1, c));
    for (int points = 6; points <= 40; ++points) {
        const QFontMetrics player(quom::ItemFont(points));
        for (const std::u32string& text : texts) {
            const QString shown =
                QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
            EXPECT_EQ(metrics.Width(text, points), player.horizontalAdvance(shown))
                << shown.toStdString() << " at " << points;
        }
    }
    // "AV" is kerned closer than its two letters apart.
    EXPECT_LT(metrics.Width(U"AV", 24), metrics.Width(U"A", 24) + metrics.Width(U"V", 24));
    EXPECT_EQ(metrics.Width(U"", 12), 0);
}

// Without a face (or with a damaged one) captions still get boxes.
TEST(CaptionMetrics, WithoutAFaceCaptionsStillGetBoxes) {
    for (const std::string& font :
         {std::string(), std::string("not a font at all"), std::string("\0\1\0\0\0\x20", 6)}) {
        const quom::web::CaptionMetrics metrics(font);
        EXPECT_EQ(metrics.Look(12).pixels, 16);
        EXPECT_GT(metrics.Look(12).line_height, 16);
        EXPECT_EQ(metrics.Width(U"abcd", 12), 32);
    }
}

TEST(PageLook, ColoursAreTheKitsOwn) {
    const struct {
        quom::Colour colour;
        const char* css;
    } cases[] = {{quom::RgbColour(255, 16, 1), "#ff1001"},
                 {quom::kButtonFaceColour, "#efefef"},
                 {quom::kSystemColourFlag | 8, "#000000"},    // window text
                 {quom::kSystemColourFlag | 5, "#ffffff"},    // window
                 {quom::kSystemColourFlag | 13, "#308cc6"}};  // highlight
    for (const auto& c : cases) EXPECT_EQ(quom::web::CssColour(c.colour), c.css) << c.css;
}

}  // namespace

int main(int argc, char** argv) {
    // Also when the test runner lists the tests, without the test's environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
