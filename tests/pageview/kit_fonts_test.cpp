// The faces pages are drawn in come from the kit's files whatever fonts the computer
// has, and the faces metafiles name are drawn in their metric-compatible Liberation
// face. Run on a bare desktop's fonts (DejaVu alone) plus the older Liberation release
// where the machine has it, so a face fontconfig would pick shows up as a failure.
#include <QApplication>
#include <QFontInfo>
#include <QRawFont>
#include <QTest>
#include <QtEndian>

#include "pageview/qt/item_fonts.h"
#include "pageview/qt/kit_fonts.h"
#include "tests/pageview/bare_desktop_fonts.h"

namespace {

// The font's revision from its "head" table (16.16 fixed point).
double FontRevision(const QFont& font) {
    const QByteArray head = QRawFont::fromFont(font).fontTable("head");
    if (head.size() < 8) return 0;
    return qFromBigEndian<qint32>(head.constData() + 4) / 65536.0;
}

}  // namespace

class KitFontsTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { QCOMPARE(quom::LoadKitFonts(), quom::KitFaceFiles().size()); }

    // The fault: captions drawn in DejaVu Serif, or in an older Liberation release the
    // computer happens to have, when the page names "Times New Roman".
    void CaptionsAreDrawnInTheKitsSerifFace() {
        const QFont font = quom::ItemFont(10);
        QCOMPARE(QFontInfo(font).family(), QStringLiteral("Liberation Serif"));
        QCOMPARE(QFontInfo(font).pixelSize(), 13);  // 10 points at 96 dots per inch
        QVERIFY2(FontRevision(font) >= 2.0, "not the fonts-liberation2 face");
        QVERIFY(quom::KitFaceFile(QString::fromLatin1(quom::kCaptionFaceFile))
                    .endsWith(QStringLiteral("/LiberationSerif-Regular.ttf")));
    }

    void MetafileFacesAreTheKitsFaces_data() {
        QTest::addColumn<QString>("face");
        QTest::addColumn<int>("pitch_and_family");
        QTest::addColumn<QString>("family");
        const QString sans = QStringLiteral("Liberation Sans");
        const QString serif = QStringLiteral("Liberation Serif");
        const QString mono = QStringLiteral("Liberation Mono");
        // Names drawing programs write, whatever family bits they come with.
        QTest::newRow("Arial") << QStringLiteral("Arial") << 0x12 << sans;
        QTest::newRow("ARIAL") << QStringLiteral("ARIAL") << 0 << sans;
        QTest::newRow("Helvetica") << QStringLiteral("Helvetica") << 0x22 << sans;
        QTest::newRow("Microsoft Sans Serif")
            << QStringLiteral("Microsoft Sans Serif") << 0 << sans;
        QTest::newRow("Times New Roman") << QStringLiteral("Times New Roman") << 0x22 << serif;
        QTest::newRow("Courier New") << QStringLiteral("Courier New") << 0x22 << mono;
        // Any other name by the family its LOGFONT asks for.
        QTest::newRow("roman") << QStringLiteral("Book Antiqua") << 0x12 << serif;
        QTest::newRow("modern") << QStringLiteral("Lucida Console") << 0x30 << mono;
        QTest::newRow("fixed pitch") << QStringLiteral("Consolas") << 0x01 << mono;
        QTest::newRow("swiss") << QStringLiteral("Tahoma") << 0x22 << sans;
        QTest::newRow("don't care") << QStringLiteral("Wingdings") << 0x02 << sans;
        QTest::newRow("no name") << QString() << 0 << sans;
    }
    void MetafileFacesAreTheKitsFaces() {
        QFETCH(QString, face);
        QFETCH(int, pitch_and_family);
        QFETCH(QString, family);
        const QString chosen = quom::MetafileFamily(face, uint8_t(pitch_and_family));
        QCOMPARE(chosen, family);
        // and Qt draws that family, from the kit's files
        QFont font(chosen);
        font.setPixelSize(16);
        QCOMPARE(QFontInfo(font).family(), family);
        QVERIFY2(FontRevision(font) >= 2.0, "not the fonts-liberation2 face");
    }
};

int main(int argc, char** argv) {
    QTemporaryDir fonts;
    if (!quom_test::UseBareDesktopFonts(fonts,
                                        {QStringLiteral("/usr/share/fonts/truetype/liberation")}))
        return 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    KitFontsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "kit_fonts_test.moc"
