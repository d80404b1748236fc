// Test, Help and Compile: the folders below the program folder and the programs
// started there.
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include "editor/page/page_file.h"
#include "pageview/qt/model_text.h"
#include "tests/editor/editor_fixture.h"
#include "tests/pageview/metafile_bytes.h"

using quom::ItemKind;
using quom_test::EditorFixture;

namespace {

// How long a started stand-in gets to leave its record.
constexpr int kStartTimeoutMs = 5000;
// How long to wait before concluding that nothing was started.
constexpr int kQuietMs = 300;

// Both sides of each folder comparison go through this, so a scratch folder reached through a
// symbolic link still matches the folder the started program reports; QDir::canonicalPath gives an
// empty string for a folder that does not exist.
QString Canonical(const QString& folder) {
    return QDir(folder).canonicalPath();
}

// Trimming drops surrounding whitespace such as a final newline, so the text compares equal to a
// canonical path; QTRY retries the comparison while the record is still being written.
QString RecordedFolder(const QString& record) {
    return QString::fromStdString(quom_test::ReadBytes(record)).trimmed();
}

}  // namespace

class SiblingsTest : public QObject {
    Q_OBJECT

  private slots:
    // init runs before every test slot, so this QSKIP skips each test on Windows.
    void init() {
#ifdef Q_OS_WIN
        QSKIP("the stand-in programs are shell scripts");
#endif
    }

    void TestWritesThePageAndItsPicturesThenStartsThePlayerThere() {
        EditorFixture editor;
        const QDir test_folder(editor.program_folder() + QStringLiteral("/temp"));
        QDir().mkpath(test_folder.path());
        const QString record = editor.Scratch(QStringLiteral("ran"));
        editor.WriteStandIn(test_folder.filePath(QStringLiteral("run.exe")), record);
        // A file already in temp/ must survive Test: the folder is written into, not emptied
        // first.
        quom_test::WriteBytes(test_folder.filePath(QStringLiteral("old.bmp")), "left from before");

        // Picture 3 gets a real metafile under the slot name art.emf, which Test is expected to
        // copy into temp/ byte for byte.
        quom::PageItem& picture = editor.page().Item(ItemKind::Picture, 3);
        const QString source = editor.Scratch(QStringLiteral("art.emf"));
        quom_test::WriteBytes(source, quom_test::RedRectangleEmf());
        picture.picture = quom::LoadPictureFile(quom::ToPath(source), "art.emf");
        picture.slot_text = "art.emf";
        editor.page().Item(ItemKind::Button, 2).top = 5;
        editor.form1()->SpeedButton2Click();

        QVERIFY(editor.Errors().empty());
        // The written page must equal, byte for byte, what FormatPageFile makes of the edited
        // page, including Button 2's new top of 5.
        QCOMPARE(quom_test::ReadBytes(test_folder.filePath(QStringLiteral("firstpag.qmx"))),
                 quom::FormatPageFile(editor.page()));
        QCOMPARE(quom_test::ReadBytes(test_folder.filePath(QStringLiteral("art.emf"))),
                 quom_test::RedRectangleEmf());
        QVERIFY(QFileInfo::exists(test_folder.filePath(QStringLiteral("old.bmp"))));
        // The program is started asynchronously, so the record is polled for up to 5000 ms instead
        // of read at once.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(record), kStartTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(RecordedFolder(record), Canonical(test_folder.path()),
                                  kStartTimeoutMs);
        // Besides starting the program there, Test leaves the editor's own current folder at
        // temp/.
        QCOMPARE(QDir::current().canonicalPath(), Canonical(test_folder.path()));
        QVERIFY(editor.dialogs().shown.empty());
    }

    // A kit installed for the whole system has a temp/ its users cannot write: Test
    // failed there with a write error instead of testing the page.
    void TestInAKitWhoseTempIsNotWritableUsesTheUsersOwnFolder() {
        // Root ignores the permission bits set below, so the write failure this test needs cannot
        // occur.
        if (geteuid() == 0) QSKIP("root writes into any folder: run as a user to check this");
        EditorFixture editor;
        const QString kit_temp = editor.program_folder() + QStringLiteral("/temp");
        QDir().mkpath(kit_temp);
        // Only read and enter remain for the owner, so writing firstpag.qmx into the kit's temp/
        // fails.
        QFile::setPermissions(kit_temp, QFile::ReadOwner | QFile::ExeOwner);
        const QString cache = editor.Scratch(QStringLiteral("cache"));
        // The cache location is pointed at a scratch folder so the fallback, cache/quom-kit/temp,
        // lands inside the fixture; it is unset right after the click.
        qputenv("XDG_CACHE_HOME", cache.toLocal8Bit());
        const QString record = editor.Scratch(QStringLiteral("ran"));
        editor.WriteStandIn(editor.program_folder() + QStringLiteral("/run.exe"), record);

        editor.form1()->SpeedButton2Click();
        qunsetenv("XDG_CACHE_HOME");
        // Write permission is restored before any check, because a failing QCOMPARE returns from
        // the slot and would leave the folder unwritable.
        QFile::setPermissions(kit_temp, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QVERIFY(editor.Errors().empty());
        const QDir own(cache + QStringLiteral("/quom-kit/temp"));
        QCOMPARE(quom_test::ReadBytes(own.filePath(QStringLiteral("firstpag.qmx"))),
                 quom::FormatPageFile(editor.page()));
        QTRY_COMPARE_WITH_TIMEOUT(RecordedFolder(record), Canonical(own.path()), kStartTimeoutMs);
        QVERIFY(QDir(kit_temp).isEmpty());
    }

    // With no temp/ folder, Test reports "Invalid filename." and must not start run.exe, even
    // though it exists in the program folder.
    void TestWithoutTheTestFolderStartsNothing() {
        EditorFixture editor;
        const QString record = editor.Scratch(QStringLiteral("ran"));
        editor.WriteStandIn(editor.program_folder() + QStringLiteral("/run.exe"), record);
        editor.form1()->SpeedButton2Click();
        QCOMPARE(editor.Errors(), std::vector<QString>{QStringLiteral("Invalid filename.")});
        // The absence of a start cannot be polled for, so the test waits 300 ms before checking
        // that no record appeared.
        QTest::qWait(kQuietMs);
        QVERIFY(!QFileInfo::exists(record));
    }

    // Each row names the button to press (0 is SpeedButton3, 1 is SpeedButton4) and the program
    // placed in the program folder.
    void HelpAndCompileWithoutTheirFolderShowFileNotFound_data() {
        QTest::addColumn<int>("command");  // 0 Help, 1 Compile
        QTest::addColumn<QString>("program");
        QTest::newRow("help") << 0 << "help.exe";
        QTest::newRow("compile") << 1 << "comp.exe";
    }
    void HelpAndCompileWithoutTheirFolderShowFileNotFound() {
        QFETCH(int, command);
        QFETCH(QString, program);
        EditorFixture editor;
        // A program in the program folder would be found first: it must not start
        // when its folder cannot be entered.
        const QString record = editor.Scratch(QStringLiteral("ran"));
        editor.WriteStandIn(editor.program_folder() + u'/' + program, record);
        const QString before = QDir::currentPath();
        if (command == 0) {
            editor.form1()->SpeedButton3Click();
        } else {
            editor.form1()->SpeedButton4Click();
        }
        QCOMPARE(editor.Errors(), std::vector<QString>{QStringLiteral("File not found.")});
        // A failed Help or Compile leaves the current folder where it was.
        QCOMPARE(QDir::currentPath(), before);
        QTest::qWait(kQuietMs);
        QVERIFY(!QFileInfo::exists(record));
    }

    // help.exe is taken from the program folder and started with help/ as its working folder; the
    // copy inside help/ must never run.
    void HelpStartsTheProgramFromTheProgramFolderFirstInTheHelpFolder() {
        EditorFixture editor;
        const QString help_folder = editor.program_folder() + QStringLiteral("/help");
        QDir().mkpath(help_folder);
        const QString record = editor.Scratch(QStringLiteral("ran"));
        const QString wrong = editor.Scratch(QStringLiteral("wrong"));
        editor.WriteStandIn(editor.program_folder() + QStringLiteral("/help.exe"), record);
        editor.WriteStandIn(help_folder + QStringLiteral("/help.exe"), wrong);
        editor.form1()->SpeedButton3Click();
        QVERIFY(editor.Errors().empty());
        QTRY_COMPARE_WITH_TIMEOUT(RecordedFolder(record), Canonical(help_folder), kStartTimeoutMs);
        QVERIFY(!QFileInfo::exists(wrong));
    }

    // An existing but empty compiler/ folder shows no dialog, yet still becomes the current
    // folder.
    void CompileWithAnEmptyFolderDoesNothingVisible() {
        EditorFixture editor;
        const QString folder = editor.program_folder() + QStringLiteral("/compiler");
        QDir().mkpath(folder);
        editor.form1()->SpeedButton4Click();
        QVERIFY(editor.dialogs().shown.empty());
        QCOMPARE(QDir::current().canonicalPath(), Canonical(folder));
    }
};

// QTEST_MAIN creates the application object and runs every private slot in declaration order.
QTEST_MAIN(SiblingsTest)
#include "siblings_test.moc"
