// comp.exe's window on the offscreen platform: the folder it starts at, the first-page
// list, and Check naming what a page needs.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "compiler_window.h"
#include "page.h"
#include "page_file.h"

namespace {

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The editor's fresh page, with Picture1's slot naming picture when one is given.
QByteArray PageNaming(const QString& picture) {
    quom::Page page;
    page.Reset();
    if (!picture.isEmpty()) page.Item(quom::ItemKind::Picture, 1).slot_text = picture.toStdString();
    return QByteArray::fromStdString(quom::FormatPageFile(page));
}

}  // namespace

class CompilerWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        // Qt's file-dialog memory lives in the user's settings: a folder of our own.
        QVERIFY(config_.isValid());
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
    }

    // The folder last visited in a Qt file dialog when it holds pages, else temp/.
    void StartsWhereTheLastPageWas() {
        QTemporaryDir pages;
        const QString kit = QStringLiteral("/opt/kit");
        QSettings qt(QSettings::UserScope, QStringLiteral("QtProject"));
        qt.setValue("FileDialog/lastVisited", QUrl::fromLocalFile(pages.path()).toString());
        qt.sync();
        QCOMPARE(quom::StartFolder(kit), QStringLiteral("/opt/kit/temp"));  // no pages yet
        WriteFile(QDir(pages.path()).filePath("a.qmx"), PageNaming({}));
        QCOMPARE(quom::StartFolder(kit), pages.path());
    }

    void CheckNamesTheMissingPicture() {
        QTemporaryDir dir;
        const QDir show(dir.path());
        WriteFile(show.filePath("zebra.qmx"), PageNaming({}));
        WriteFile(show.filePath("firstpag.qmx"), PageNaming("sea.bmp"));
        quom::CompileOptions defaults;
        defaults.stub = "/nowhere/tovo";
        defaults.player = QFINDTESTDATA("compiler_window_test.cpp").toStdString();
        quom::CompilerWindow window(defaults, dir.path());
        auto* first = window.findChild<QComboBox*>("firstPage");
        auto* output = window.findChild<QLineEdit*>("output");
        auto* report = window.findChild<QPlainTextEdit*>("report");
        QCOMPARE(first->count(), 2);
        QCOMPARE(first->itemText(0), QStringLiteral("firstpag.qmx"));  // offered first
        QCOMPARE(output->text(), QFileInfo(dir.path()).absolutePath() + u'/' +
                                     QFileInfo(dir.path()).fileName() + ".package");
        QVERIFY(!window.Check());
        QVERIFY2(report->toPlainText().contains(
                     "Missing: firstpag.qmx: Picture1 picture-file slot: sea.bmp is missing"),
                 qPrintable(report->toPlainText()));
        WriteFile(show.filePath("sea.bmp"), "BM");
        QVERIFY(!window.Check());
        QVERIFY(report->toPlainText().contains("sea.bmp cannot be read"));
    }

  private:
    QTemporaryDir config_;
};

QTEST_MAIN(CompilerWindowTest)
#include "compiler_window_test.moc"
