// The web target's writer: what the HTML file carries and what it leaves out, without
// a browser. The browser tests (web_player_test.py) play the same files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>

#include <QApplication>
#include <QByteArray>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <QPainterPath>
#include <QRawFont>

#include <sstream>
#include "compiler/web/font_subset.h"

#include "compiler/comp_cli.h"
#include "compiler/web/caption_metrics.h"
#include "compiler/web/html_document.h"
#include "compiler/web/item_font_file.h"
#include "compiler/web/music_font.h"
#include "compiler/web/page_look.h"
#include "compiler/web/web_target.h"
#include "editor/actions/action_vocabulary.h"
#include "editor/page/page.h"
#include "editor/page/page_file.h"
#include "editor/page/whole_file.h"
#include "tests/player/core/recording_host.h"

namespace fs = std::filesystem;
using quom::ItemKind;

namespace {

fs::path Fixture(const char* name) {
    return fs::path(QUOM_PAGE_FIXTURES) / name;
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// A fresh folder of pages, "pages" in a work folder of its own under the system's
// temporary folder, removed afterwards with everything beside it.
class Folder {
  public:
    Folder() {
        // A parameterised test's name holds a "/": one folder all the same.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        root_ = fs::temp_directory_path() /
                ("quom-web-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 "-" + name);
        fs::remove_all(root_);
        path_ = root_ / "pages";
        fs::create_directories(path_);
    }
    ~Folder() { fs::remove_all(root_); }
    const fs::path& path() const { return path_; }
    // The work folder the folder of pages lies in.
    const fs::path& root() const { return root_; }

  private:
    fs::path root_, path_;
};

// A wave sound of four silent 8-bit mono frames at rate frames a second.
std::string TinyWave(std::uint32_t rate = 8000) {
    const auto le = [](std::uint32_t v, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
        return out;
    };
    return "RIFF" + le(40, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(rate, 4) +
           le(rate, 4) + le(1, 2) + le(8, 2) + "data" + le(4, 4) + std::string(4, '\x80');
}

quom::Page OneButtonPage(const std::string& action, const std::string& caption = "Go") {
    quom::Page page;
    page.Reset();
    quom::PageItem& button = page.Item(ItemKind::Button, 1);
    button.left = 10;
    button.top = 20;
    button.caption = caption;
    button.action = action;
    return page;
}

void WritePage(const quom::Page& page, const fs::path& file) {
    fs::create_directories(file.parent_path());
    quom::WritePagePictures(page, file.parent_path());
    quom::WritePageFile(page, file);
}

struct Built {
    bool ok = false;
    std::string error;
    std::string html;
    QJsonObject show;
    quom::web::WebSummary summary;
};

// The show's JSON as the page's data script holds it.
QJsonObject ShowOf(const std::string& html) {
    const std::string open = "<script type=\"application/json\" id=\"show\">";
    const std::size_t start = html.find(open);
    if (start == std::string::npos) return {};
    const std::size_t end = html.find("</script>", start);
    const std::string json = html.substr(start + open.size(), end - start - open.size());
    return QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
}

// Builds the folder of pages into output, by default show.html beside the folder.
Built Build(const fs::path& folder, const std::string& first = "firstpag.qmx",
            fs::path output = {}) {
    Built built;
    if (output.empty()) output = folder.parent_path() / "show.html";
    built.ok = quom::web::BuildWebPage({folder, first, output, {}, quom::web::KitSoundFont({})},
                                       &built.summary, &built.error);
    if (built.ok) {
        built.html = quom::ReadWholeFile(output);
        built.show = ShowOf(built.html);
    }
    return built;
}

QJsonObject FirstItem(const QJsonObject& show, int page = 0) {
    return show[QStringLiteral("pages")]
        .toArray()[page]
        .toObject()[QStringLiteral("items")]
        .toArray()[0]
        .toObject();
}

QJsonObject ItemNamed(const QJsonObject& show, const char* name) {
    for (const auto& item :
         show[QStringLiteral("pages")].toArray()[0].toObject()[QStringLiteral("items")].toArray()) {
        if (item.toObject()[QStringLiteral("name")].toString() == QLatin1String(name))
            return item.toObject();
    }
    return {};
}

QJsonArray StatementsOf(const QJsonObject& item) {
    return item[QStringLiteral("action")].toObject()[QStringLiteral("statements")].toArray();
}

TEST(WebScript, HostileTextsCannotEndOrOpenAnElement) {
    const QString hostile = QStringLiteral("</script><script>alert(1)</script><!-- </SCRIPT >");
    const std::string json =
        quom::web::ScriptSafeJson(quom::web::Json::Object({{"caption", hostile.toStdString()}}));
    EXPECT_EQ(json.find('<'), std::string::npos) << json;
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(json))
                  .object()[QStringLiteral("caption")]
                  .toString(),
              hostile);
}

TEST(WebPage, EverythingComesFromInsideTheFile) {
    Folder folder;
    quom::Page first = OneButtonPage("StartPage(second.qmx);Wav(ding.wav);");
    quom::PageItem& picture = first.Item(ItemKind::Picture, 1);
    picture.picture = quom::LoadPictureFile(Fixture("bitmap_24bit.bmp"), "bitmap_24bit.bmp");
    picture.slot_text = "bitmap_24bit.bmp";
    picture.left = 100;
    picture.top = 50;
    quom::PageItem& drawing = first.Item(ItemKind::Picture, 2);
    drawing.picture = quom::LoadPictureFile(Fixture("drawing.wmf"), "drawing.wmf");
    drawing.slot_text = "drawing.wmf";
    drawing.left = 150;
    drawing.top = 50;
    quom::PageItem& icon = first.Item(ItemKind::Picture, 3);
    icon.picture = quom::LoadPictureFile(Fixture("icon_16_32.ico"), "icon_16_32.ico");
    icon.slot_text = "icon_16_32.ico";
    icon.top = 90;
    WritePage(first, folder.path() / "firstpag.qmx");
    WritePage(OneButtonPage("StartPage(firstpag.qmx);"), folder.path() / "second.qmx");
    WriteBytes(folder.path() / "ding.wav", TinyWave());

    const Built built = Build(folder.path());
    ASSERT_TRUE(built.ok) << built.error;
    EXPECT_EQ(built.summary.pages, 2u);
    // Nothing but data: URLs for pictures, sounds and the font; no other address.
    EXPECT_EQ(built.html.find("http:"), std::string::npos);
    EXPECT_EQ(built.html.find("https:"), std::string::npos);
    // The picture's file is carried, never named: only its name without the extension
    // is there, as what a screen reader says for it.
    EXPECT_EQ(built.html.find("bitmap_24bit.bmp"), std::string::npos);
    EXPECT_NE(built.html.find("default-src 'none'; img-src data:; media-src data:; font-src data:"),
              std::string::npos);
    const QJsonArray images = built.show[QStringLiteral("images")].toArray();
    ASSERT_EQ(images.size(), 3);  // bitmap, metafile and icon, each drawn into a PNG
    for (const auto& image : images)
        EXPECT_TRUE(image.toString().startsWith(QStringLiteral("data:image/png;base64,")));
    EXPECT_TRUE(built.show[QStringLiteral("sounds")].toArray()[0].toString().startsWith(
        QStringLiteral("data:audio/wav;base64,") +
        QString::fromLatin1(QByteArray::fromStdString(TinyWave()).toBase64())));

    const QJsonObject shown_picture = FirstItem(built.show);
    EXPECT_EQ(shown_picture[QStringLiteral("kind")].toString(), QStringLiteral("picture"));
    EXPECT_EQ(shown_picture[QStringLiteral("left")].toInt(), 100);
    EXPECT_EQ(shown_picture[QStringLiteral("width")].toInt(), picture.picture.width);
    EXPECT_EQ(shown_picture[QStringLiteral("said")].toString(), QStringLiteral("bitmap_24bit"));
    const QJsonArray statements = StatementsOf(ItemNamed(built.show, "Button1"));
    ASSERT_EQ(statements.size(), 2);
    EXPECT_EQ(statements[0].toObject()[QStringLiteral("page")].toInt(), 1);
    EXPECT_EQ(statements[1].toObject()[QStringLiteral("sound")].toInt(), 0);
}

// The script and style run only when the policy names their hashes: a policy made of
// other text than the file holds would leave the page blank.
TEST(WebPage, PolicyNamesTheHashesOfTheScriptAndStyleItHolds) {
    Folder folder;
    WritePage(OneButtonPage("Beep();"), folder.path() / "firstpag.qmx");
    const Built built = Build(folder.path());
    ASSERT_TRUE(built.ok) << built.error;
    auto hash_of = [&](const std::string& open, const std::string& close) {
        const std::size_t last_open = built.html.rfind(open);
        const std::size_t start = last_open + open.size();
        const std::string text = built.html.substr(start, built.html.find(close, start) - start);
        return "'sha256-" +
               QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha256)
                   .toBase64()
                   .toStdString() +
               "'";
    };
    EXPECT_NE(built.html.find("script-src " + hash_of("<script>", "</script>")), std::string::npos);
    EXPECT_NE(built.html.find("style-src " + hash_of("<style>", "</style>")), std::string::npos);
}

TEST(WebPage, HiddenItemsAreLeftOutAndLabelsTakeThePlayersSize) {
    Folder folder;
    quom::Page page = OneButtonPage("NONE();");
    quom::PageItem& label = page.Item(ItemKind::Label, 12);
    label.left = 5;
    label.top = 6;
    label.caption = "caf\xE9 & <b>";
    label.font_size = 14;
    label.SetColour(quom::RgbColour(255, 255, 0));
    WritePage(page, folder.path() / "firstpag.qmx");
    const Built built = Build(folder.path());
    ASSERT_TRUE(built.ok) << built.error;
    const QJsonArray items = built.show[QStringLiteral("pages")]
                                 .toArray()[0]
                                 .toObject()[QStringLiteral("items")]
                                 .toArray();
    ASSERT_EQ(items.size(), 2);  // Button1 and Label02; the rest are hidden
    const QJsonObject shown = items[1].toObject();
    EXPECT_EQ(shown[QStringLiteral("name")].toString(), QStringLiteral("Label02"));
    EXPECT_EQ(shown[QStringLiteral("caption")].toString(), QStringLiteral(u"café & <b>"));
    EXPECT_EQ(shown[QStringLiteral("colour")].toString(), QStringLiteral("#ffff00"));
    const quom::web::CaptionMetrics metrics(quom::web::ItemFontFile().bytes);
    EXPECT_EQ(shown[QStringLiteral("width")].toInt(), metrics.Width(U"café & <b>", 14) + 4);
    EXPECT_EQ(shown[QStringLiteral("height")].toInt(), metrics.Look(14).line_height + 4);
    EXPECT_EQ(shown[QStringLiteral("px")].toInt(), 19);  // 14 points at 96 dots per inch
    // A button without an action to run carries none.
    EXPECT_FALSE(items[0].toObject().contains(QStringLiteral("action")));
}

struct StatementCase {
    const char* action;
    const char* does;    // what the first statement does in the browser
    const char* detail;  // a field it carries, "key=value", or ""
};

// The action, for failure messages.
void PrintTo(const StatementCase& c, std::ostream* out) {
    *out << c.action;
}

class WebStatement : public ::testing::TestWithParam<StatementCase> {};

TEST_P(WebStatement, IsReadAtBuildTime) {
    const StatementCase& c = GetParam();
    Folder folder;
    WritePage(OneButtonPage(c.action), folder.path() / "firstpag.qmx");
    WriteBytes(folder.path() / "prog", "#!/bin/sh\n");
    const Built built = Build(folder.path());
    ASSERT_TRUE(built.ok) << built.error;
    const QJsonObject statement = StatementsOf(FirstItem(built.show))[0].toObject();
    EXPECT_EQ(statement[QStringLiteral("do")].toString().toStdString(), c.does) << c.action;
    const std::string detail = c.detail;
    if (!detail.empty()) {
        const std::size_t eq = detail.find('=');
        const QJsonValue value = statement[QString::fromStdString(detail.substr(0, eq))];
        const std::string shown =
            value.isDouble() ? std::to_string(value.toInteger()) : value.toString().toStdString();
        EXPECT_EQ(shown, detail.substr(eq + 1)) << c.action;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WebStatement,
    ::testing::Values(StatementCase{"Wait( 25 );", "wait", "ms=25"},
                      StatementCase{"Wait(soon);", "fail",
                                    "why=\"soon\" is not a number of milliseconds"},
                      StatementCase{"Wait();", "skip", "why=no time given"},
                      StatementCase{"Message();", "skip", "why=no text"},
                      StatementCase{"Message(a;b);", "message", "message=a;b"},
                      StatementCase{"Message(caf\xE9);", "message", "message=caf\xC3\xA9"},
                      StatementCase{"Shell(prog);", "desktop", "text=Shell(prog)"},
                      StatementCase{"Delete(C:\\x.txt);", "desktop", "name=Delete"},
                      StatementCase{"StartPage(C:\\away.qmx);", "fail",
                                    "why=lies outside the folder of this web page"},
                      StatementCase{"StartPage(firstpag.qmx);", "page", "page=0"},
                      StatementCase{"Beep();Exit();", "beep", ""}),
    // Stable test names: the case's number and what it does.
    [](const ::testing::TestParamInfo<StatementCase>& info) {
        return std::to_string(info.index) + "_" + info.param.does;
    });

// What the desktop player does with Wait(argument), in the words of the web data: a
// wait and its time, or a skip or failure and why.
std::string PlayerWait(const std::string& argument) {
    const fs::path folder = fs::temp_directory_path();
    quom_test::RecordingFrontEnd front(folder);
    quom::ActionRunner runner(front, front.devices(), front);
    front.runner = &runner;
    const std::string statement = quom::CodePageToUtf8("Wait(" + argument + "): ");
    std::string outcome;
    runner.SetNoteSink([&](const std::string& line) {
        std::string why = line.substr(statement.size());
        const std::string skipped = "; skipped";
        if (why.ends_with(skipped)) {
            outcome = "skip:" + why.substr(0, why.size() - skipped.size());
        } else {
            outcome = "fail:" + why;
        }
    });
    runner.Run("Button1", "Wait(" + argument + ");");
    // On the front end's virtual clock: even the longest wait is over at once.
    EXPECT_TRUE(front.loop.RunAll());
    for (const std::string& e : front.events) {
        if (e.starts_with("wait:")) return e;
    }
    return outcome.empty() ? "wait:0" : outcome;
}

std::string WebWait(const QJsonObject& statement) {
    const std::string does = statement[QStringLiteral("do")].toString().toStdString();
    if (does == "wait")
        return "wait:" + std::to_string(statement[QStringLiteral("ms")].toInteger());
    return does + ":" + statement[QStringLiteral("why")].toString().toStdString();
}

// A page waits as long on the web as in the desktop player, and refuses the same
// arguments with the same words; a time past the longest timer was once refused on
// the web but cut to the longest by the player.
TEST(WebPage, WaitIsReadAsTheDesktopPlayerReadsIt) {
    const std::vector<std::string> arguments{"25",
                                             " 25 ",
                                             "\t40 ",
                                             "+7",
                                             "0",
                                             "-0",
                                             "2147483647",
                                             "2147483648",
                                             "99999999999999999999",
                                             "-5",
                                             "-99999999999999999999",
                                             "",
                                             "  ",
                                             "+",
                                             "soon",
                                             "12ab",
                                             "0x10",
                                             "1e3",
                                             "2 5",
                                             "caf\xE9"};
    std::string action;
    for (const std::string& a : arguments) action += "Wait(" + a + ");";
    Folder folder;
    WritePage(OneButtonPage(action), folder.path() / "firstpag.qmx");
    const Built built = Build(folder.path());
    ASSERT_TRUE(built.ok) << built.error;
    const QJsonArray statements = StatementsOf(FirstItem(built.show));
    ASSERT_EQ(statements.size(), static_cast<qsizetype>(arguments.size()));
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        EXPECT_EQ(WebWait(statements[static_cast<qsizetype>(i)].toObject()),
                  PlayerWait(arguments[i]))
            << "Wait(" << arguments[i] << ")";
    }
    EXPECT_EQ(PlayerWait("99999999999999999999"), "wait:2147483647");
    EXPECT_EQ(PlayerWait("-99999999999999999999"),
              "fail:\"-99999999999999999999\" is not a number of milliseconds");
}

// Every statement of the language reaches the browser as something its player has a
// handler for: a statement added to the list without one would stop a page's action
// in the browser.
TEST(WebPage, EveryStatementIsOneTheWebPlayerHandles) {
    std::string action;
    for (const quom::ActionWord& word : quom::kActionVocabulary) {
        if (word.reach == quom::StatementReach::Nothing) continue;
        const std::map<quom::ArgumentKind, std::string> arguments{
            {quom::ArgumentKind::None, ""},
            {quom::ArgumentKind::PageFile, "firstpag.qmx"},
            {quom::ArgumentKind::SoundFile, "ding.wav"},
            {quom::ArgumentKind::MidiFile, "tune.mid"},
            {quom::ArgumentKind::Milliseconds, "5"},
            {quom::ArgumentKind::Text, "Hi"}};
        const auto argument = arguments.find(word.argument);
        action += std::string(word.name) + "(" +
                  (argument == arguments.end() ? "a.txt" : argument->second) + ");";
    }
    Folder folder;
    WritePage(OneButtonPage(action), folder.path() / "firstpag.qmx");
    WriteBytes(folder.path() / "ding.wav", TinyWave());
    WriteBytes(folder.path() / "a.txt", "a");
    // One note, then the track's end.
    WriteBytes(folder.path() / "tune.mid",
               std::string("MThd\0\0\0\x06\0\0\0\x01\0\x60MTrk\0\0\0\x0C", 22) +
                   std::string("\x00\x90\x3C\x64\x60\x80\x3C\x00\x00\xFF\x2F\x00", 12));
    const Built built = Build(folder.path());
    ASSERT_TRUE(built.ok) << built.error;
    std::ifstream in(QUOM_WEB_PLAYER_JS, std::ios::binary);
    const std::string script((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    const std::string handlers = script.substr(script.find("const handlers = {"));
    for (const QJsonValue& value : StatementsOf(FirstItem(built.show))) {
        const QJsonObject statement = value.toObject();
        const std::string does = statement[QStringLiteral("do")].toString().toStdString();
        const std::string text = statement[QStringLiteral("text")].toString().toStdString();
        EXPECT_NE(does, "fail") << text;
        EXPECT_NE(does, "skip") << text;
        EXPECT_NE(handlers.find("\n    " + does + "("), std::string::npos) << text << ": " << does;
    }
}

// Names after a StartPage are taken from the new page's folder, as the player takes
// them.
TEST(WebPage, NamesAfterStartPageComeFromTheNewPagesFolder) {
    Folder folder;
    WritePage(OneButtonPage("StartPage(sub\\next.qmx);Wav(ding.wav);"),
              folder.path() / "firstpag.qmx");
    WritePage(OneButtonPage("NONE();"), folder.path() / "sub" / "next.qmx");
    WriteBytes(folder.path() / "ding.wav", TinyWave(8000));
    WriteBytes(folder.path() / "sub" / "ding.wav", TinyWave(11025));
    const Built built = Build(folder.path());
    ASSERT_TRUE(built.ok) << built.error;
    const QJsonArray statements = StatementsOf(FirstItem(built.show));
    EXPECT_EQ(statements[0].toObject()[QStringLiteral("file")].toString(),
              QStringLiteral("next.qmx"));
    const int sound = statements[1].toObject()[QStringLiteral("sound")].toInt();
    EXPECT_EQ(built.show[QStringLiteral("sounds")].toArray()[sound].toString(),
              QStringLiteral("data:audio/wav;base64,") +
                  QString::fromLatin1(QByteArray::fromStdString(TinyWave(11025)).toBase64()));
}

TEST(WebPage, MalformedActionsCarryTheirProblemsInsteadOfStatements) {
    Folder folder;
    WritePage(OneButtonPage("Beep();Mesage(Hi);"), folder.path() / "firstpag.qmx");
    const Built built = Build(folder.path());
    ASSERT_TRUE(built.ok) << built.error;
    const QJsonObject action = FirstItem(built.show)[QStringLiteral("action")].toObject();
    EXPECT_FALSE(action.contains(QStringLiteral("statements")));
    EXPECT_EQ(action[QStringLiteral("problems")].toArray()[0].toString(),
              QStringLiteral("unknown statement \"Mesage\" at character 8: Mesage(Hi);"));
}

TEST(WebPage, DesktopOnlyStatementsAreNotedWithPageAndItem) {
    Folder folder;
    WritePage(OneButtonPage("Copy1(a.txt);Copy2(b.txt);CopyDone();"),
              folder.path() / "firstpag.qmx");
    WriteBytes(folder.path() / "a.txt", "a");
    const Built built = Build(folder.path());
    ASSERT_TRUE(built.ok) << built.error;
    ASSERT_EQ(built.summary.desktop_only.size(), 3u);
    EXPECT_EQ(
        quom::DescribeNeededFile(built.summary.desktop_only[2]),
        "firstpag.qmx: Button1 action, CopyDone: CopyDone() works only in the desktop packages");
    EXPECT_NE(quom::web::DescribeWebSummary(built.summary)
                  .find("Note: firstpag.qmx: Button1 action, Copy1"),
              std::string::npos);
}

TEST(WebPage, MissingFilesRefuseTheBuildAndWriteNothing) {
    Folder folder;
    WritePage(OneButtonPage("Wav(gone.wav);"), folder.path() / "firstpag.qmx");
    const Built built = Build(folder.path());
    EXPECT_FALSE(built.ok);
    EXPECT_NE(built.error.find("firstpag.qmx: Button1 action, Wav: gone.wav is missing"),
              std::string::npos)
        << built.error;
    EXPECT_FALSE(built.summary.check.Ok());
    EXPECT_FALSE(fs::exists(folder.root() / "show.html"));
}

// Regressions: broken MIDI files (the three below) became a second of silent Ogg in the
// HTML file, and the build reported success; a wave sound the browser cannot play was
// carried as it was. The page check refuses them, naming page, item and file.
TEST(WebPage, SoundsThePlayerCannotPlayAreRefusedByName) {
    const struct {
        const char* label;
        const char* action;
        std::string bytes;
        const char* said;
    } cases[] = {
        {"MThd and junk", "Midi(a.mid);", "MThd, then anything at all",
         "firstpag.qmx: Button1 action, Midi: a.mid cannot be played: its header says"},
        {"cut after its header", "Midi(a.mid);", std::string("MThd\0\0\0\x06\0\0\0\x01\0\x60", 14),
         "Midi: a.mid cannot be played: it ends before track 1 of 1"},
        {"header length 0xFFFFFFFF", "Midi(a.mid);",
         std::string("MThd\xFF\xFF\xFF\xFF\0\0\0\x01\0\x60", 14),
         "Midi: a.mid cannot be played: its header says it is 4294967295 bytes long"},
        {"a wave sound of no wave", "WaitWav(a.wav);", "RIFF....WAVEfmt ",
         "WaitWav: a.wav cannot be played: it has no format chunk"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Folder folder;
        WritePage(OneButtonPage(c.action), folder.path() / "firstpag.qmx");
        WriteBytes(folder.path() / (c.action[0] == 'M' ? "a.mid" : "a.wav"), c.bytes);
        const Built built = Build(folder.path());
        EXPECT_FALSE(built.ok);
        EXPECT_NE(built.error.find(c.said), std::string::npos) << built.error;
        EXPECT_FALSE(built.summary.check.Ok());
        EXPECT_FALSE(fs::exists(folder.root() / "show.html"));
    }
}

// The files the HTML file carries are read through the packages' checked walk of the
// folder. Regressions: a sound linked to /proc/self/environ or to a file beside the
// folder was read and embedded (every environment variable in the page) with success
// reported; a pipe or a device in the folder was not named as what it is.
TEST(WebPage, LinksOutOfTheFolderPipesAndDevicesAreRefusedByName) {
    struct Case {
        const char* label;
        const char* name;  // of the file in the folder the page plays
        std::function<void(const fs::path& pages)> make;
        const char* said;
    };
    const Case cases[] = {
        {"link to the environment", "ding.wav",
         [](const fs::path& pages) {
             fs::create_symlink("/proc/self/environ", pages / "ding.wav");
         },
         "ding.wav: it leads to"},
        {"link to a file beside the folder", "ding.wav",
         [](const fs::path& pages) { fs::create_symlink("../secret.txt", pages / "ding.wav"); },
         "ding.wav: it leads to"},
        {"a pipe", "pipe.wav",
         [](const fs::path& pages) { ASSERT_EQ(::mkfifo((pages / "pipe.wav").c_str(), 0600), 0); },
         "pipe.wav: it is a pipe"},
        {"a link to a device", "zero.wav",
         [](const fs::path& pages) { fs::create_symlink("/dev/zero", pages / "zero.wav"); },
         "zero.wav: it is a device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Folder folder;
        WriteBytes(folder.root() / "secret.txt", "TOKEN=secret");
        WritePage(OneButtonPage(std::string("Wav(") + c.name + ");"),
                  folder.path() / "firstpag.qmx");
        c.make(folder.path());
        ::alarm(30);  // a pipe opened for reading would wait for ever
        const Built built = Build(folder.path());
        ::alarm(0);
        EXPECT_FALSE(built.ok);
        EXPECT_NE(built.error.find(c.said), std::string::npos) << built.error;
        EXPECT_FALSE(fs::exists(folder.root() / "show.html"));
    }
}

// The HTML file is written neither over a file it is made of nor into the folder of
// pages. Regressions: "-o pages/dot.bmp" replaced the picture with the HTML file, and a
// page or a sound was replaced the same way.
TEST(WebPage, OutputsThatAreInputsOrLieInTheFolderAreRefused) {
    struct Case {
        const char* label;
        const char* output;  // relative to the work folder
        const char* said;
    };
    const Case cases[] = {
        {"a picture of the folder", "pages/dot.bmp", "lies in the folder of pages"},
        {"a page of the folder", "pages/firstpag.qmx", "lies in the folder of pages"},
        {"a sound of the folder", "pages/sub/ding.wav", "lies in the folder of pages"},
        {"a new file in the folder", "pages/show.html", "lies in the folder of pages"},
        {"a link beside the folder to a picture", "link.bmp", "which it is made of"},
        {"a second name of a picture", "hard.bmp", "which it is made of"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Folder folder;
        quom::Page page = OneButtonPage("Wav(sub\\ding.wav);");
        quom::PageItem& picture = page.Item(ItemKind::Picture, 1);
        picture.picture = quom::LoadPictureFile(Fixture("bitmap_24bit.bmp"), "dot.bmp");
        picture.slot_text = "dot.bmp";
        picture.top = 50;
        WritePage(page, folder.path() / "firstpag.qmx");
        WriteBytes(folder.path() / "sub" / "ding.wav", TinyWave());
        fs::create_symlink(folder.path() / "dot.bmp", folder.root() / "link.bmp");
        fs::create_hard_link(folder.path() / "dot.bmp", folder.root() / "hard.bmp");
        std::map<fs::path, std::string> before;
        for (const auto& entry : fs::recursive_directory_iterator(folder.path()))
            if (entry.is_regular_file()) before[entry.path()] = quom::ReadWholeFile(entry.path());
        const Built built = Build(folder.path(), "firstpag.qmx", folder.root() / c.output);
        EXPECT_FALSE(built.ok);
        EXPECT_NE(built.error.find(c.said), std::string::npos) << built.error;
        for (const auto& [file, bytes] : before)
            EXPECT_TRUE(quom::ReadWholeFile(file) == bytes) << file << " was replaced";
        EXPECT_FALSE(fs::exists(folder.path() / "show.html"));
    }
}

#ifndef QUOM_SANITIZED
// A silent 16-bit stereo wave sound of bytes bytes in all, sparse: it takes no disk.
void WriteSilentWave(const fs::path& file, std::uint32_t bytes) {
    std::string header(
        "RIFF\0\0\0\0WAVEfmt "
        "\x10\0\0\0\x01\0\x02\0\x44\xAC\0\0\x10\xB1\x02\0\x04\0\x10\0data\0\0\0\0",
        44);
    for (int i = 0; i < 4; ++i) {
        header[4 + i] = static_cast<char>(((bytes - 8) >> (8 * i)) & 0xFF);
        header[40 + i] = static_cast<char>(((bytes - 44) >> (8 * i)) & 0xFF);
    }
    WriteBytes(file, header);
    fs::resize_file(file, bytes);
}

// Regressions: a 200 MB wave sound took 1.87 GB of memory (the file, its base64 and
// the show's JSON each held whole, some twice), and under a 2 GB limit comp.exe ended
// in std::bad_alloc; a file too large for a browser to load was written anyway. The
// sound is now streamed into the file, and a file above the largest a browser loads
// is refused with a message, before anything is written. comp.exe runs as a child,
// whose peak memory the system counts.
TEST(WebLargeSound, IsStreamedInBoundedMemoryOrRefusedWhenTooLargeForABrowser) {
    struct Case {
        const char* label;
        std::uint32_t wave_bytes;
        int status;
        const char* said;
    };
    const Case cases[] = {
        {"200 MB", 200'000'000, 0, "1 page, "},
        {"too large for a browser, naming the largest sound",
         static_cast<std::uint32_t>(quom::web::kLargestWebFile), 1,
         "browsers load at most 254.6 MiB of one safely; its sounds and music make it so "
         "large; the largest is big.wav, on firstpag.qmx, 254.6 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Folder folder;
        WritePage(OneButtonPage("Wav(big.wav);"), folder.path() / "firstpag.qmx");
        WriteSilentWave(folder.path() / "big.wav", c.wave_bytes);
        const fs::path html = folder.root() / "show.html";
        const fs::path printed = folder.root() / "printed.txt";
        const pid_t child = ::fork();
        if (child == 0) {
            const int fd = ::open(printed.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            ::execl(COMP_EXE, COMP_EXE, "--target", "web", "--pages", folder.path().c_str(), "-o",
                    html.c_str(), nullptr);
            ::_exit(127);
        }
        int status = 0;
        rusage usage{};
        ASSERT_EQ(::wait4(child, &status, 0, &usage), child);
        const std::string said = quom::ReadWholeFile(printed);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << said;
        EXPECT_EQ(WEXITSTATUS(status), c.status) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_LT(usage.ru_maxrss, 150 * 1024) << "KiB at the peak";
        EXPECT_EQ(fs::exists(html), c.status == 0);
        if (c.status == 0) {
            // The whole sound's base64 and the rest of the file behind it.
            EXPECT_GT(fs::file_size(html), c.wave_bytes / 3 * 4);
            std::ifstream in(html, std::ios::binary);
            in.seekg(-static_cast<std::streamoff>(16), std::ios::end);
            std::string end(16, '\0');
            in.read(end.data(), 16);
            EXPECT_EQ(end, "</body>\n</html>\n");
        }
    }
}
#endif

// comp.exe's command line: --target web writes the HTML file; a page that needs a
// missing file refuses (1), an unknown target is wrong use (2).
TEST(WebCommandLine, TargetWebBuildsTheFileAndUnknownTargetsAreWrongUse) {
    Folder folder;
    WritePage(OneButtonPage("Shell(prog);"), folder.path() / "pages" / "firstpag.qmx");
    WriteBytes(folder.path() / "pages" / "prog", "#!/bin/sh\n");
    const std::vector<quom::CompileTarget> targets{quom::LinuxPackageTarget(),
                                                   quom::web::WebPageTarget()};
    auto run = [&](std::vector<std::string> args, std::string* printed) {
        std::ostringstream out, err;
        const int status = quom::RunCommandLine(args, folder.path(), out, err, targets);
        *printed = out.str() + err.str();
        return status;
    };
    const std::string pages = (folder.path() / "pages").string();
    const std::string html = (folder.path() / "show.html").string();
    std::string printed;
    EXPECT_EQ(run({"--target", "web", "--pages", pages, "-o", html}, &printed), 0) << printed;
    EXPECT_NE(printed.find("1 page, "), std::string::npos) << printed;
    EXPECT_NE(printed.find("Shell(prog) works only in the desktop packages"), std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(html));
    EXPECT_EQ(run({"--target", "tv", "--pages", pages, "-o", html}, &printed), 2);
    EXPECT_NE(printed.find("unknown target tv (linux, web)"), std::string::npos) << printed;
    fs::remove(folder.path() / "pages" / "prog");
    EXPECT_EQ(run({"--target", "web", "--pages", pages, "-o", html}, &printed), 1) << printed;
}

// Regression: every web page was titled with its first page's file name ("page1.qmx").
// The title is the caption given, else the name of the folder of pages.
TEST(WebPage, TitleIsTheCaptionOrTheFoldersName) {
    Folder folder;
    WritePage(OneButtonPage("NONE();"), folder.path() / "page1.qmx");
    const struct {
        std::string caption;
        const char* title;
    } cases[] = {{"", "<title>pages</title>"},
                 {"Tour of the <bay> & more", "<title>Tour of the &lt;bay&gt; &amp; more</title>"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        quom::web::WebSummary summary;
        std::string error;
        const fs::path output = folder.root() / "show.html";
        ASSERT_TRUE(quom::web::BuildWebPage({folder.path(), "page1.qmx", output, c.caption, {}},
                                            &summary, &error))
            << error;
        const std::string html = quom::ReadWholeFile(output);
        EXPECT_NE(html.find(c.title), std::string::npos) << html.substr(0, 600);
    }
}

// The keyboard and screen readers: each item knows its place in reading order (the
// items themselves stay in drawing order, which decides what covers what), whether Tab
// stops at it, and what is said for it where its caption does not say it.
TEST(WebPage, ItemsCarryReadingPlaceFocusAndSpokenName) {
    Folder folder;
    quom::Page page = OneButtonPage("NONE();", "");  // Button1 at 10,20, no caption
    auto place = [&](ItemKind kind, int id, int left, int top, const char* action) {
        quom::PageItem& item = page.Item(kind, id);
        item.left = left;
        item.top = top;
        item.action = action;
        return &item;
    };
    place(ItemKind::Label, 1, 50, 5, "NONE();")->caption = "Title";
    place(ItemKind::Label, 2, 5, 60, "Beep();")->caption = "";
    quom::PageItem* picture = place(ItemKind::Picture, 1, 5, 20, "Beep();");
    picture->picture = quom::LoadPictureFile(Fixture("bitmap_24bit.bmp"), "Harbour.bmp");
    picture->slot_text = "Harbour.bmp";
    WritePage(page, folder.path() / "firstpag.qmx");
    const Built built = Build(folder.path());
    ASSERT_TRUE(built.ok) << built.error;
    const struct {
        const char* name;
        int read;
        bool focus;
        const char* said;  // nullptr: the caption says it
    } cases[] = {
        {"Label1", 0, false, nullptr},
        {"Picture1", 1, true, "Harbour"},
        {"Button1", 2, true, "Button1"},
        {"Label2", 3, true, "Label2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QJsonObject item = ItemNamed(built.show, c.name);
        EXPECT_EQ(item[QStringLiteral("read")].toInt(-1), c.read);
        EXPECT_EQ(item[QStringLiteral("focus")].toBool(), c.focus);
        if (c.said)
            EXPECT_EQ(item[QStringLiteral("said")].toString().toStdString(), c.said);
        else
            EXPECT_FALSE(item.contains(QStringLiteral("said")));
    }
    // Drawing order: the pictures first, under the buttons and labels.
    EXPECT_EQ(FirstItem(built.show)[QStringLiteral("name")].toString(), QStringLiteral("Picture1"));
}

// Screen readers read the pages in the language of the machine they are built on: the
// locale messages are read in, LC_ALL before LC_MESSAGES before LANG.
TEST(WebPage, LanguageIsTheBuildMachinesOrEnglish) {
    Folder folder;
    WritePage(OneButtonPage("NONE();"), folder.path() / "firstpag.qmx");
    const char* variables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    const struct {
        const char* lc_all;
        const char* lc_messages;
        const char* lang;
        const char* html;
    } cases[] = {{nullptr, nullptr, nullptr, "<html lang=\"en\">"},
                 {nullptr, nullptr, "C.UTF-8", "<html lang=\"en\">"},
                 {nullptr, nullptr, "POSIX", "<html lang=\"en\">"},
                 {nullptr, nullptr, "de_DE.UTF-8", "<html lang=\"de-DE\">"},
                 {"en_GB.UTF-8", "fr_FR", "de_DE.UTF-8", "<html lang=\"en-GB\">"},
                 {"", "fr_CA.ISO-8859-1@x", "de_DE", "<html lang=\"fr-CA\">"},
                 {nullptr, nullptr, "pt", "<html lang=\"pt\">"},
                 {nullptr, nullptr, "\"><script>", "<html lang=\"en\">"}};
    std::map<std::string, std::optional<std::string>> before;
    for (const char* v : variables) {
        const char* value = std::getenv(v);
        before[v] = value ? std::optional<std::string>(value) : std::nullopt;
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.html);
        const char* values[] = {c.lc_all, c.lc_messages, c.lang};
        for (int i = 0; i < 3; ++i) {
            if (values[i])
                setenv(variables[i], values[i], 1);
            else
                unsetenv(variables[i]);
        }
        const Built built = Build(folder.path());
        ASSERT_TRUE(built.ok) << built.error;
        EXPECT_NE(built.html.find(c.html), std::string::npos) << built.html.substr(0, 80);
    }
    for (const auto& [name, value] : before) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
}

TEST(WebPage, TheFirstPageMustLieInTheFolder) {
    Folder folder;
    WritePage(OneButtonPage("NONE();"), folder.path() / "sub" / "intro.qmx");
    const Built built = Build(folder.path(), "sub/intro.qmx");
    EXPECT_FALSE(built.ok);
    EXPECT_NE(built.error.find("lying in the folder itself"), std::string::npos) << built.error;
}

// The subset must still be a font: the characters kept draw as in the whole face, and
// those left out are not in its map (a browser then takes them from another font
// instead of drawing nothing).
TEST(FontSubset, KeepsTheCharactersItIsGivenAndDropsTheRest) {
    const quom::web::FontFile font = quom::web::ItemFontFile();
    ASSERT_FALSE(font.bytes.empty()) << "no file for " << font.family << " (fonts-liberation2)";
    const std::string subset = quom::web::SubsetTrueType(font.bytes, {U'A', U'g', U'\u00E9'});
    ASSERT_FALSE(subset.empty());
    EXPECT_LT(subset.size(), font.bytes.size() / 2);
    const QRawFont whole(QByteArray::fromStdString(font.bytes), 40);
    const QRawFont cut(QByteArray::fromStdString(subset), 40);
    ASSERT_TRUE(cut.isValid());
    for (QChar c : {QChar(u'A'), QChar(u'g'), QChar(u'\u00E9')}) {
        EXPECT_TRUE(cut.supportsCharacter(c)) << int(c.unicode());
        const quint32 glyph = cut.glyphIndexesForString(QString(c)).value(0);
        EXPECT_EQ(glyph, whole.glyphIndexesForString(QString(c)).value(0));
        EXPECT_EQ(cut.pathForGlyph(glyph).boundingRect(), whole.pathForGlyph(glyph).boundingRect());
    }
    EXPECT_FALSE(cut.supportsCharacter(QChar(u'B')));
    EXPECT_EQ(quom::web::SubsetTrueType("not a font at all", {U'A'}), "");
    // Regression: a font whose maximum profile counts no glyphs crashed the subset
    // (.notdef was marked in an empty list); it is passed on whole instead.
    std::string no_glyphs = font.bytes;
    const auto u16 = [&](std::size_t at) {
        return static_cast<unsigned char>(no_glyphs[at]) << 8 |
               static_cast<unsigned char>(no_glyphs[at + 1]);
    };
    for (int i = 0; i < u16(4); ++i) {
        const std::size_t record = 12 + 16 * static_cast<std::size_t>(i);
        if (no_glyphs.compare(record, 4, "maxp") != 0) continue;
        const std::size_t maxp = static_cast<std::size_t>(u16(record + 8)) << 16 | u16(record + 10);
        no_glyphs.replace(maxp + 4, 2, std::string(2, '\0'));
    }
    ASSERT_NE(no_glyphs, font.bytes);
    EXPECT_EQ(quom::web::SubsetTrueType(no_glyphs, {U'A'}), "");
    // A directory that claims more tables than the file holds.
    EXPECT_EQ(quom::web::SubsetTrueType(std::string("\0\1\0\0\0\x20", 6), {U'A'}), "");
}

// MIDI music travels as its own bytes, with the kit's sound font cut to what it
// plays; pages without music carry no instruments, and a kit without its sound font
// says so instead of writing a page whose music is silent.
TEST(WebPage, MidiIsCarriedAsItIsWithTheInstrumentsItPlays) {
    // Two notes of a quarter each at 96 ticks a quarter, then the track's end.
    const std::string track(
        "\x00\x90\x3C\x64\x60\x80\x3C\x00\x00\x90\x40\x64\x60\x80\x40\x00"
        "\x00\xFF\x2F\x00",
        20);
    const std::string midi = std::string("MThd\0\0\0\x06\0\0\0\x01\0\x60", 14) +
                             std::string("MTrk\0\0\0\x14", 8) + track;
    const fs::path font = quom::web::KitSoundFont({});
    ASSERT_FALSE(font.empty()) << "no TimGM6mb.sf2 (timgm6mb-soundfont)";
    const struct {
        const char* label;
        const char* action;
        fs::path sound_font;
        const char* error;  // empty when the page is built
    } cases[] = {
        {"music", "Midi(a.mid);", font, ""},
        {"no music", "Beep();", font, ""},
        {"music without the sound font",
         "Midi(a.mid);",
         {},
         "sound font (TimGM6mb.sf2) is missing"},
        {"music with a sound font that is none", "Midi(a.mid);", "/proc/self/status",
         "is not a SoundFont 2 file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Folder folder;
        WritePage(OneButtonPage(c.action), folder.path() / "firstpag.qmx");
        WriteBytes(folder.path() / "a.mid", midi);
        const fs::path output = folder.root() / "show.html";
        quom::web::WebSummary summary;
        std::string error;
        const bool ok = quom::web::BuildWebPage(
            {folder.path(), "firstpag.qmx", output, {}, c.sound_font}, &summary, &error);
        if (*c.error != 0) {
            EXPECT_FALSE(ok);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            EXPECT_FALSE(fs::exists(output));
            continue;
        }
        ASSERT_TRUE(ok) << error;
        const QJsonObject show = ShowOf(quom::ReadWholeFile(output));
        const QJsonArray music = show.value("music").toArray();
        const QJsonArray instruments = show.value("instruments").toArray();
        if (std::string(c.action) == "Beep();") {
            EXPECT_TRUE(music.isEmpty());
            EXPECT_TRUE(instruments.isEmpty());
            continue;
        }
        ASSERT_EQ(music.size(), 1);
        EXPECT_EQ(music[0].toString(),
                  "data:audio/midi;base64," +
                      QString::fromLatin1(QByteArray::fromStdString(midi).toBase64()));
        ASSERT_EQ(instruments.size(), 1);
        const QString url = instruments[0].toString();
        const QByteArray cut = QByteArray::fromBase64(url.section(',', 1).toLatin1());
        EXPECT_TRUE(url.startsWith("data:application/octet-stream;base64,"));
        EXPECT_TRUE(cut.startsWith("QSF1"));
        // The piano alone, and far less than the whole font.
        EXPECT_TRUE(cut.contains("{\"presets\":[{\"bank\":0,\"program\":0,"));
        EXPECT_EQ(cut.count("\"bank\""), 1);
        EXPECT_LT(cut.size(), static_cast<qsizetype>(fs::file_size(font) / 10));
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Also when the test runner lists the tests, without the test's environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
