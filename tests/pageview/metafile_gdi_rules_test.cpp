// The metafile player draws as GDI does: mappings that turn y upward, text alignment,
// escapement and character advances, pen dashes, world transforms, clipping, paths,
// curves and bitmaps. Each case is a small EMF or WMF built record by record.
#include <QElapsedTimer>
#include <QTest>

#include <cstring>

#include "editor/page/picture.h"
#include "pageview/qt/metafile_player.h"
#include "tests/pageview/metafile_bytes.h"

using namespace quom_test;

namespace {

// An EMF record of 32-bit values.
std::string Emf(std::uint32_t type, std::initializer_list<int> values) {
    Bytes b;
    b.U32(type).U32(static_cast<std::uint32_t>(8 + 4 * values.size()));
    for (int v : values) b.I32(v);
    return b.str();
}

std::uint32_t FloatBits(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// SetWorldTransform.
std::string EmfWorld(float m11, float m12, float m21, float m22, float dx, float dy) {
    Bytes b;
    b.U32(35).U32(32);
    for (float v : {m11, m12, m21, m22, dx, dy}) b.U32(FloatBits(v));
    return b.str();
}

// ExtCreateFontIndirectW: height in logical units, escapement in tenths of a degree.
std::string EmfFont(int handle, int height, int escapement = 0) {
    Bytes b;
    b.U32(82).U32(104).I32(handle);
    b.I32(height).I32(0).I32(escapement).I32(escapement).I32(400);
    b.U32(0).U32(0);                        // italic .. pitch and family
    for (int i = 0; i < 32; ++i) b.U16(0);  // face: the default
    return b.str();
}

// ExtTextOutW at (x, y), with each character's advance when advances is not empty.
std::string EmfText(int x, int y, const std::u16string& text, std::vector<int> advances = {}) {
    const std::uint32_t chars = static_cast<std::uint32_t>(text.size());
    const std::uint32_t text_bytes = (2 * chars + 3) & ~3u;
    const std::uint32_t dx_at = advances.empty() ? 0 : 76 + text_bytes;
    Bytes b;
    b.U32(84).U32(76 + text_bytes + 4 * static_cast<std::uint32_t>(advances.size()));
    b.I32(0).I32(0).I32(-1).I32(-1);  // bounds
    b.U32(1).U32(0).U32(0);           // graphics mode, scales
    b.I32(x).I32(y).U32(chars).U32(76).U32(0).I32(0).I32(0).I32(-1).I32(-1).U32(dx_at);
    for (char16_t c : text) b.U16(c);
    if (chars % 2) b.U16(0);
    for (int a : advances) b.I32(a);
    return b.str();
}

// A record list and the EMF of width x height around it.
struct EmfBuilder {
    std::string records;
    int count = 0;
    EmfBuilder& operator<<(const std::string& record) {
        records += record;
        ++count;
        return *this;
    }
    QImage Play(int width, int height) const {
        return quom::PlayMetafile(quom::PictureFromBytes(quom::PictureKind::EnhancedMetafile,
                                                         EmfFile(width, height, records, count)));
    }
};

// A y-upward mapping of logical 0..1000 onto a 100 x 100 picture: y = 1000 at the top.
EmfBuilder YUpward() {
    EmfBuilder b;
    b << Emf(17, {8}) << Emf(9, {1000, -1000}) << Emf(10, {0, 1000}) << Emf(11, {100, 100});
    return b;
}

bool IsInk(const QImage& image, int x, int y) {
    const QColor c = image.pixelColor(x, y);
    return c.alpha() > 128 && (c.red() < 200 || c.green() < 200 || c.blue() < 200);
}

QRect InkBox(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (IsInk(image, x, y)) box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

int InkInRow(const QImage& image, int y, int left, int right) {
    int n = 0;
    for (int x = left; x <= right; ++x) n += IsInk(image, x, y);
    return n;
}

constexpr int kTransparent = 1;
constexpr int kTaRight = 2, kTaCentre = 6, kTaBottom = 8, kTaBaseline = 24, kTaUpdateCp = 1;

}  // namespace

class MetafileGdiRulesTest : public QObject {
    Q_OBJECT

  private slots:
    // Charts write y upward (a negative window extent); their text once came out upside
    // down and mirrored. A "T" stays upright: its bar is at the top of its ink.
    void TextStaysUprightWhenTheMappingTurnsYUpward() {
        EmfBuilder b = YUpward();
        b << Emf(18, {kTransparent}) << EmfFont(1, -400) << Emf(37, {1}) << EmfText(300, 800, u"T");
        const QImage image = b.Play(100, 100);
        const QRect ink = InkBox(image);
        QVERIFY(ink.height() > 20);
        QVERIFY(InkInRow(image, ink.top() + 1, 0, 99) >
                3 * InkInRow(image, ink.bottom() - 1, 0, 99));
        QVERIFY(ink.top() >= 15 && ink.top() <= 30);  // (300, 800) is 20 pixels from the top
    }

    // Text alignment places the reference point at the text's left, centre or right
    // and at its top, baseline or bottom, under a y-upward mapping too.
    void TextAlignmentPlacesTheReferencePoint_data() {
        QTest::addColumn<int>("align");
        QTest::addColumn<int>("where_x");  // -1: ink left of 50, 0: around it, 1: right of it
        QTest::addColumn<int>("where_y");  // -1: ink above 50, 1: below it
        QTest::newRow("left top") << 0 << 1 << 1;
        QTest::newRow("right bottom") << (kTaRight | kTaBottom) << -1 << -1;
        QTest::newRow("centre baseline") << (kTaCentre | kTaBaseline) << 0 << -1;
    }
    void TextAlignmentPlacesTheReferencePoint() {
        QFETCH(int, align);
        QFETCH(int, where_x);
        QFETCH(int, where_y);
        EmfBuilder b = YUpward();
        b << Emf(18, {kTransparent}) << EmfFont(1, -150) << Emf(37, {1}) << Emf(22, {align})
          << EmfText(500, 500, u"HHH");
        const QRect ink = InkBox(b.Play(100, 100));
        QVERIFY(!ink.isEmpty());
        if (where_x > 0) QVERIFY(ink.left() >= 49);
        if (where_x < 0) QVERIFY(ink.right() <= 51);
        if (where_x == 0) QVERIFY(ink.left() < 45 && ink.right() > 55);
        if (where_y > 0) QVERIFY(ink.top() >= 49);
        if (where_y < 0) QVERIFY(ink.bottom() <= 51);
    }

    // Escapement turns the text counterclockwise; under a y-upward mapping GDI turns it
    // the other way, so 270 degrees there reads upward as 90 does in pixels.
    void EscapementTurnsTheText_data() {
        QTest::addColumn<bool>("y_upward");
        QTest::addColumn<int>("escapement");
        QTest::newRow("pixels, 90 degrees") << false << 900;
        QTest::newRow("y upward, 270 degrees") << true << 2700;
    }
    void EscapementTurnsTheText() {
        QFETCH(bool, y_upward);
        QFETCH(int, escapement);
        EmfBuilder b = y_upward ? YUpward() : EmfBuilder();
        b << Emf(18, {kTransparent}) << Emf(22, {kTaBaseline})
          << EmfFont(1, y_upward ? -120 : -12, escapement) << Emf(37, {1})
          << (y_upward ? EmfText(500, 200, u"HHHHH") : EmfText(50, 80, u"HHHHH"));
        const QRect ink = InkBox(b.Play(100, 100));
        QVERIFY(ink.height() > 2 * ink.width());
        QVERIFY(ink.bottom() <= 81);  // it rises from the reference point
    }

    // A positive height is the character cell's, a negative one the letters' own: the
    // same number gives smaller letters as a cell height.
    void PositiveFontHeightIsTheCellHeight() {
        auto letter_height = [](int height) {
            EmfBuilder b;
            b << Emf(18, {kTransparent}) << EmfFont(1, height) << Emf(37, {1})
              << EmfText(10, 10, u"H");
            return InkBox(b.Play(100, 100)).height();
        };
        QVERIFY(letter_height(60) < letter_height(-60) - 3);
    }

    // Each character stands at the advance the metafile gives, not at the font's.
    void CharacterAdvancesPlaceEachCharacter() {
        EmfBuilder b;
        b << Emf(18, {kTransparent}) << EmfFont(1, -20) << Emf(37, {1})
          << EmfText(5, 5, u"II", {80, 10});
        const QImage image = b.Play(100, 40);
        QVERIFY(InkInRow(image, 15, 0, 20) > 0);
        QVERIFY(InkInRow(image, 15, 21, 80) == 0);
        QVERIFY(InkInRow(image, 15, 81, 99) > 0);
    }

    // With TA_UPDATECP each text starts where the last one ended.
    void UpdateCurrentPositionChainsTexts() {
        EmfBuilder b;
        b << Emf(18, {kTransparent}) << EmfFont(1, -20) << Emf(37, {1}) << Emf(22, {kTaUpdateCp})
          << Emf(27, {5, 5}) << EmfText(0, 0, u"HH") << EmfText(0, 0, u"HH");
        EmfBuilder once;
        once << Emf(18, {kTransparent}) << EmfFont(1, -20) << Emf(37, {1}) << Emf(22, {kTaUpdateCp})
             << Emf(27, {5, 5}) << EmfText(0, 0, u"HH");
        const QRect two = InkBox(b.Play(200, 40));
        const QRect one = InkBox(once.Play(200, 40));
        QCOMPARE(two.left(), one.left());
        QVERIFY(two.width() > 3 * one.width() / 2);
    }

    // A one-pixel dashed pen draws GDI's dashes: 18 pixels on, 6 off.
    void ThinDashedPenDrawsGdiDashes() {
        EmfBuilder b;
        b << Emf(38, {1, 1, 0, 0, 0}) << Emf(37, {1}) << Emf(27, {0, 5}) << Emf(54, {96, 5});
        const QImage image = b.Play(100, 10);
        QVERIFY(InkInRow(image, 5, 0, 17) >= 16);
        QCOMPARE(InkInRow(image, 5, 19, 22), 0);
        QVERIFY(InkInRow(image, 5, 24, 40) >= 15);
    }

    // Mappings: isotropic units stay square, metric modes run y upward from the origin.
    void MappingModesPlaceTheDrawing_data() {
        QTest::addColumn<QByteArray>("mapping");
        QTest::addColumn<QRect>("box");  // the rectangle (0, 0)-(100, 100)'s pixels
        QTest::newRow("isotropic")
            << QByteArray::fromStdString(Emf(17, {7}) + Emf(9, {100, 100}) + Emf(11, {200, 100}))
            << QRect(0, 0, 100, 100);
        // 0.1 mm at 100 pixels per 26 mm; y upward from the viewport origin.
        QTest::newRow("lometric") << QByteArray::fromStdString(Emf(17, {2}) + Emf(12, {0, 100}))
                                  << QRect(0, 62, 38, 38);
    }
    void MappingModesPlaceTheDrawing() {
        QFETCH(QByteArray, mapping);
        QFETCH(QRect, box);
        EmfBuilder b;
        b.records = mapping.toStdString();
        b.count = mapping.startsWith(QByteArray::fromStdString(Emf(17, {7}))) ? 3 : 2;
        b << EmfSolidBrush(1, Rgb(0, 0, 255)) << EmfSelect(1) << EmfSelect(0x80000008)
          << EmfRectangle(0, 0, 100, 100);
        const QRect ink = InkBox(b.Play(200, 100));
        QVERIFY2(std::abs(ink.left() - box.left()) <= 1 && std::abs(ink.top() - box.top()) <= 1 &&
                     std::abs(ink.right() - box.right()) <= 2 &&
                     std::abs(ink.bottom() - box.bottom()) <= 2,
                 qPrintable(QString("ink at %1,%2 %3x%4")
                                .arg(ink.x())
                                .arg(ink.y())
                                .arg(ink.width())
                                .arg(ink.height())));
    }

    // SetWorldTransform scales, turns and moves what follows.
    void WorldTransformMovesTheDrawing() {
        EmfBuilder b;
        b << EmfWorld(2, 0, 0, 2, 10, 0) << EmfSolidBrush(1, Rgb(0, 0, 255)) << EmfSelect(1)
          << EmfRectangle(0, 0, 20, 20);
        const QRect ink = InkBox(b.Play(100, 100));
        QCOMPARE(ink, QRect(10, 0, 41, 41));  // the outline keeps its right and bottom edge
    }

    // GDI plays an EMF in its advanced graphics mode, where a box keeps its right and
    // bottom edges (GDI under Wine drew these boxes so); the pen adds its own width.
    void EmfBoxesKeepTheirRightAndBottomEdges_data() {
        QTest::addColumn<QByteArray>("records");
        QTest::addColumn<QRect>("box");
        QTest::newRow("rectangle without a pen")
            << QByteArray::fromStdString(EmfSelect(0x80000008) + EmfRectangle(10, 10, 50, 50))
            << QRect(10, 10, 40, 40);
        QTest::newRow("rectangle with the black pen")
            << QByteArray::fromStdString(EmfSelect(0x80000007) + EmfRectangle(10, 10, 50, 50))
            << QRect(10, 10, 41, 41);
        QTest::newRow("ellipse without a pen")
            << QByteArray::fromStdString(EmfSelect(0x80000008) + EmfEllipse(10, 10, 50, 50))
            << QRect(10, 10, 40, 40);
    }
    void EmfBoxesKeepTheirRightAndBottomEdges() {
        QFETCH(QByteArray, records);
        QFETCH(QRect, box);
        EmfBuilder b;
        b << EmfSolidBrush(1, Rgb(0, 0, 255)) << EmfSelect(1);
        b.records += records.toStdString();
        b.count += 2;
        QCOMPARE(InkBox(b.Play(100, 100)), box);
    }

    // Clipping keeps drawing inside the clip; RestoreDC brings back the clip saved.
    void ClippingKeepsDrawingInside_data() {
        QTest::addColumn<QByteArray>("clip");
        QTest::addColumn<int>("clip_records");
        QTest::addColumn<QRect>("box");
        QTest::newRow("intersect")
            << QByteArray::fromStdString(Emf(30, {10, 10, 30, 30})) << 1 << QRect(10, 10, 20, 20);
        QTest::newRow("exclude, the left half")
            << QByteArray::fromStdString(Emf(29, {0, 0, 50, 100})) << 1 << QRect(50, 0, 50, 100);
        QTest::newRow("restored") << QByteArray::fromStdString(
                                         Emf(33, {}) + Emf(30, {10, 10, 30, 30}) + Emf(34, {-1}))
                                  << 3 << QRect(0, 0, 100, 100);
    }
    void ClippingKeepsDrawingInside() {
        QFETCH(QByteArray, clip);
        QFETCH(int, clip_records);
        QFETCH(QRect, box);
        EmfBuilder b;
        b.records = clip.toStdString();
        b.count = clip_records;
        b << EmfSolidBrush(1, Rgb(0, 0, 255)) << EmfSelect(1) << EmfSelect(0x80000008)
          << EmfRectangle(0, 0, 100, 100);
        QCOMPARE(InkBox(b.Play(100, 100)), box);
    }

    // A WMF's clip rectangle holds as an EMF's does.
    void WmfClipRectangleKeepsDrawingInside() {
        const std::string records = WmfSolidBrush(Rgb(0, 0, 255)) + WmfSelect(0) +
                                    Bytes().U32(7).U16(0x0416).I16(15).I16(15).I16(5).I16(5).str() +
                                    WmfRectangle(0, 0, 20, 10);
        const QImage image = quom::PlayMetafile(
            quom::PictureFromBytes(quom::PictureKind::Metafile, WmfFile(20, 10, records, 1)));
        QCOMPARE(InkBox(image), QRect(5, 5, 10, 5));
    }

    // Shapes inside a path bracket go into the path: StrokePath draws only its outline.
    void StrokePathDrawsOnlyTheOutline() {
        EmfBuilder b;
        b << EmfSolidBrush(1, Rgb(0, 0, 255)) << EmfSelect(1) << Emf(59, {})
          << EmfRectangle(10, 10, 90, 90) << Emf(60, {}) << Emf(64, {0, 0, -1, -1});
        const QImage image = b.Play(100, 100);
        QVERIFY(IsInk(image, 10, 50));
        QVERIFY(!IsInk(image, 50, 50));
    }

    // A Bézier curve passes near its control points, never through them.
    void BezierIsACurveNotALineThroughItsControlPoints() {
        EmfBuilder b;
        Bytes curve;
        curve.U32(2).U32(28 + 4 * 8).I32(0).I32(0).I32(-1).I32(-1).U32(4);
        for (int v : {10, 90, 10, 10, 90, 10, 90, 90}) curve.I32(v);
        b << curve.str();
        const QImage image = b.Play(100, 100);
        QVERIFY(!IsInk(image, 10, 10));
        QVERIFY(InkInRow(image, 32, 0, 99) >= 2);  // the curve's top is at y = 32.5
    }

    // StretchDIBits draws a bottom-up DIB the right way up, stretched over its box.
    void StretchedBitmapIsDrawnTheRightWayUp() {
        Bytes dib;  // 2 x 2, 32 bits, bottom-up: first row is the bottom one
        dib.U32(40).I32(2).I32(2).U16(1).U16(32).U32(0).U32(16).I32(0).I32(0).U32(0).U32(0);
        const std::string info = dib.str();
        const std::string bits =
            Bytes().U32(0x0000FF).U32(0x00FF00).U32(0xFF0000).U32(0x000000).str();  // BGRx
        Bytes r;
        r.U32(81).U32(80 + 40 + 16).I32(0).I32(0).I32(-1).I32(-1);
        r.I32(10).I32(10).I32(0).I32(0).I32(2).I32(2);  // dest, source origin and size
        r.U32(80).U32(40).U32(120).U32(16).U32(0);      // offsets and sizes, DIB_RGB_COLORS
        r.U32(0x00CC0020).I32(80).I32(80);              // SRCCOPY, dest size
        EmfBuilder b;
        b << r.str() + info + bits;
        const QImage image = b.Play(100, 100);
        QCOMPARE(image.pixelColor(30, 30), QColor(255, 0, 0));  // top left: second row's first
        QCOMPARE(image.pixelColor(70, 70), QColor(0, 255, 0));  // bottom right: first row's second
        QCOMPARE(image.pixelColor(5, 5).alpha(), 0);
    }

    // Characters and clip pieces cost more than their area: a file of millions of
    // characters, or of many drawings under a clip of thousands of rectangles, once held
    // the program for minutes. Past the budget the rest is left out.
    void CharactersAndClipPiecesCountTowardsTheBudget_data() {
        QTest::addColumn<int>("case_number");
        QTest::newRow("many characters") << 0;
        QTest::newRow("many drawings under a clip of many pieces") << 1;
    }
    void CharactersAndClipPiecesCountTowardsTheBudget() {
        QFETCH(int, case_number);
        EmfBuilder b;
        b << EmfSolidBrush(1, Rgb(0, 255, 0)) << EmfSelect(1) << Emf(18, {kTransparent});
        if (case_number == 0) {
            const std::u16string text(20000, u'H');
            for (int i = 0; i < 150; ++i) b << EmfText(0, 0, text);
        } else {
            Bytes region;  // RGNDATA of 20000 one-pixel rectangles
            region.U32(32).U32(1).U32(20000).U32(16 * 20000).I32(0).I32(0).I32(200).I32(200);
            for (int i = 0; i < 20000; ++i) {
                const int x = (2 * i) % 200, y = (2 * i) / 200;
                region.I32(x).I32(y).I32(x + 1).I32(y + 1);
            }
            b << Bytes().U32(75)
                         .U32(16 + static_cast<std::uint32_t>(region.size()))
                         .U32(static_cast<std::uint32_t>(region.size()))
                         .U32(5)
                         .str() +
                     region.str();
            for (int i = 0; i < 30000; ++i)
                b << EmfRectangle(i % 190, i % 190, i % 190 + 5, i % 190 + 5);
            b << Emf(75, {0, 5});  // the clip undone for the last rectangle
        }
        b << EmfRectangle(190, 190, 200, 200);
        QElapsedTimer timer;
        timer.start();
        const QImage image = b.Play(200, 200);
        QVERIFY(timer.elapsed() < 30000);
        QCOMPARE(image.pixelColor(195, 195).alpha(), 0);
    }

    // A run-length bitmap of a few bytes can claim 4096 x 4096 pixels; decoding it is
    // paid from the budget, so a file of hundreds of them stops early.
    void DecodedBitmapsCountTowardsTheBudget() {
        Bytes info;  // 8 bits, BI_RLE8, two colours
        info.U32(40).I32(4096).I32(4096).U16(1).U16(8).U32(1).U32(2).I32(0).I32(0).U32(2).U32(0);
        info.U32(0x0000FF).U32(0xFFFFFF);
        const std::string bits = Bytes().U16(0x0100).str();  // end of bitmap at once
        Bytes r;
        r.U32(81).U32(80 + 48 + 4).I32(0).I32(0).I32(-1).I32(-1);
        r.I32(0).I32(0).I32(0).I32(0).I32(4096).I32(4096);
        r.U32(80).U32(48).U32(128).U32(2).U32(0).U32(0x00CC0020).I32(10).I32(10);
        const std::string record = r.str() + info.str() + bits + std::string(2, '\0');
        EmfBuilder b;
        for (int i = 0; i < 300; ++i) b << record;
        b << EmfSolidBrush(1, Rgb(0, 255, 0)) << EmfSelect(1) << EmfRectangle(190, 190, 200, 200);
        QElapsedTimer timer;
        timer.start();
        const QImage image = b.Play(200, 200);
        QVERIFY(timer.elapsed() < 30000);
        QCOMPARE(image.pixelColor(195, 195).alpha(), 0);
    }
};

QTEST_MAIN(MetafileGdiRulesTest)
#include "metafile_gdi_rules_test.moc"
