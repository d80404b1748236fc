// comp.exe's window on the offscreen platform: the folder it starts at, the first-page
// list, and Check naming what a page needs.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "compiler/qt/compiler_window.h"
#include "editor/page/page.h"
#include "editor/page/page_file.h"
#include "pageview/qt/model_text.h"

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
    // The window shows the folder it is given and proposes the package by the rule of
    // the compiler library: for the kit's Test folder, in the documents folder, not in
    // the kit (where an installed kit cannot write).
    void ProposesThePackageOutsideTheKit() {
        QTemporaryDir dir;
        const QDir root(dir.path());
        QVERIFY(root.mkpath("kit/temp") && root.mkpath("home"));
        WriteFile(root.filePath("kit/temp/firstpag.qmx"), PageNaming({}));
        const quom::PersonPlaces places{
            quom::ToPath(root.filePath("kit")), quom::ToPath(root.filePath("home")), {}};
        quom::CompilerWindow window(quom::CompileOptions{}, places,
                                    quom::FromPath(quom::StartPagesFolder(places)));
        QCOMPARE(window.findChild<QLineEdit*>("folder")->text(), root.filePath("kit/temp"));
        QCOMPARE(window.findChild<QLineEdit*>("output")->text(),
                 root.filePath("home/pages.package"));
    }

    // The window started by the editor (which passes nothing) opens on what comp.exe
    // remembers of its last build: the folder, the first page chosen and the file.
    void StartsAtWhatItRemembers() {
        QTemporaryDir dir;
        const QDir root(dir.path());
        QVERIFY(root.mkpath("kit/temp") && root.mkpath("home/show") && root.mkpath("out"));
        WriteFile(root.filePath("kit/temp/firstpag.qmx"), PageNaming({}));
        WriteFile(root.filePath("home/show/firstpag.qmx"), PageNaming({}));
        WriteFile(root.filePath("home/show/zebra.qmx"), PageNaming({}));
        const quom::PersonPlaces places{
            quom::ToPath(root.filePath("kit")), quom::ToPath(root.filePath("home")), {}};
        const std::filesystem::path memory = quom::ToPath(root.filePath("settings/compiler.txt"));
        QVERIFY(
            quom::WriteCompileMemory(memory, {quom::ToPath(root.filePath("home/show")), "zebra.qmx",
                                              quom::ToPath(root.filePath("out/tour.package"))}));
        quom::CompilerWindow window(quom::CompileOptions{}, places,
                                    quom::FromPath(quom::StartPagesFolder(places)));
        window.StartFrom(memory);
        QCOMPARE(window.findChild<QLineEdit*>("folder")->text(), root.filePath("home/show"));
        QCOMPARE(window.findChild<QComboBox*>("firstPage")->currentText(),
                 QStringLiteral("zebra.qmx"));
        QCOMPARE(window.findChild<QLineEdit*>("output")->text(), root.filePath("out/tour.package"));
    }

    // A target this build cannot make is listed, cannot be built, and says why beside
    // the choice; Check says why instead of checking pages.
    void UnavailableTargetIsSaidSo() {
        QTemporaryDir dir;
        WriteFile(QDir(dir.path()).filePath("firstpag.qmx"), PageNaming({}));
        quom::CompilerWindow window(quom::CompileOptions{}, {}, dir.path(),
                                    quom::WindowsKitTargets(quom::WebPageRow()));
        auto* target = window.findChild<QComboBox*>("target");
        QCOMPARE(target->itemText(1), QStringLiteral("Tovo package for Linux (unavailable here)"));
        QPushButton* build = nullptr;
        for (QPushButton* button : window.findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("&Build")) build = button;
        QVERIFY(build != nullptr);
        auto* why = window.findChild<QLabel*>("targetWhy");
        QVERIFY(build->isEnabled());
        QVERIFY(why->text().isEmpty());
        target->setCurrentIndex(1);
        QVERIFY(!build->isEnabled());
        QCOMPARE(why->text(), QStringLiteral("This kit does not carry the Linux player; make Linux "
                                             "packages with the kit for Linux."));
        QVERIFY(!window.Check());
        QVERIFY(window.findChild<QPlainTextEdit*>("report")->toPlainText().startsWith(
            "the linux target is unavailable here: this kit does not carry the Linux player"));
        target->setCurrentIndex(0);
        QVERIFY(build->isEnabled());
    }

    // "Sign with..." is for Windows packages only, and what it names is checked with
    // the other choices.
    void SignWithIsForWindowsPackages() {
        QTemporaryDir dir;
        WriteFile(QDir(dir.path()).filePath("firstpag.qmx"), PageNaming({}));
        quom::CompileOptions defaults;
        // Check looks only that the stub and the player are there; nothing is built.
        defaults.stub = QFINDTESTDATA("compiler_window_test.cpp").toStdString();
        defaults.player = defaults.stub;
        quom::CompilerWindow window(defaults, {"/opt/kit", "/nowhere/documents", {}}, dir.path(),
                                    {quom::LinuxPackageTarget(), quom::WindowsPackageTarget()});
        auto* target = window.findChild<QComboBox*>("target");
        auto* sign_with = window.findChild<QLineEdit*>("signWith");
        auto* report = window.findChild<QPlainTextEdit*>("report");
        QVERIFY(!sign_with->isEnabled());
        target->setCurrentIndex(1);
        QVERIFY(sign_with->isEnabled());
        QVERIFY(window.findChild<QLineEdit*>("signKey")->isEnabled());
        sign_with->setText("/nowhere/cert.pem");
        QVERIFY(!window.Check());
        const QString said = QStandardPaths::findExecutable("osslsigncode").isEmpty()
                                 ? "signing needs osslsigncode"
                                 : "the certificate to sign with, /nowhere/cert.pem, is not there";
        QVERIFY2(report->toPlainText().startsWith(said), qPrintable(report->toPlainText()));
        target->setCurrentIndex(0);
        QVERIFY(!sign_with->isEnabled());
    }

    // Full screen is the package's player's choice; a web page has no player to start.
    void FullScreenIsForPackages() {
        QTemporaryDir dir;
        WriteFile(QDir(dir.path()).filePath("firstpag.qmx"), PageNaming({}));
        quom::CompilerWindow window(
            quom::CompileOptions{}, {}, dir.path(),
            {quom::LinuxPackageTarget(), quom::WindowsPackageTarget(), quom::WebPageRow()});
        auto* target = window.findChild<QComboBox*>("target");
        auto* full_screen = window.findChild<QCheckBox*>("fullScreen");
        QVERIFY(full_screen != nullptr);
        QVERIFY(!full_screen->isChecked());
        for (const int row : {0, 1, 2}) {
            target->setCurrentIndex(row);
            QCOMPARE(full_screen->isEnabled(), row != 2);
        }
    }

    void CheckNamesTheMissingPicture() {
        QTemporaryDir dir;
        const QDir show(dir.path());
        WriteFile(show.filePath("zebra.qmx"), PageNaming({}));
        WriteFile(show.filePath("firstpag.qmx"), PageNaming("sea.bmp"));
        quom::CompileOptions defaults;
        // Check looks only that the stub and the player are there; nothing is built.
        defaults.stub = QFINDTESTDATA("compiler_window_test.cpp").toStdString();
        defaults.player = defaults.stub;
        quom::CompilerWindow window(defaults, {"/opt/kit", "/nowhere/documents", {}}, dir.path());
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
};

QTEST_MAIN(CompilerWindowTest)
#include "compiler_window_test.moc"
