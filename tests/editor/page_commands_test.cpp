// New, Save and Open through the main window with scripted dialogs.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "editor/page/page_file.h"
#include "editor/page/picture.h"
#include "pageview/qt/model_text.h"
#include "tests/editor/editor_fixture.h"
#include "tests/pageview/metafile_bytes.h"

using quom::ItemKind;
using quom::ScriptedDialogs;
using quom_test::EditorFixture;

namespace {

// The page the editor starts with: Reset fills in its fields, and a Save right after start writes
// exactly this page.
quom::Page DefaultPage() {
    quom::Page page;
    page.Reset();
    return page;
}

// Loads bytes as a picture of the kind the name's extension gives.
quom::Picture MakePicture(const QString& folder, const QString& name, const std::string& bytes) {
    // The file is written into folder and then loaded. The bare name, not the path, goes to
    // LoadPictureFile, and its extension picks the kind.
    const QString file = QDir(folder).filePath(name);
    quom_test::WriteBytes(file, bytes);
    return quom::LoadPictureFile(quom::ToPath(file), name.toStdString());
}

// id is the picture item's number; file is both the file's name on disk and the item's slot text;
// bytes is the file's whole content.
struct PictureCase {
    int id;
    const char* file;
    std::string bytes;
};

std::vector<PictureCase> OneOfEachKind() {
    // One bitmap, one icon and two metafiles, on picture items 1, 2, 11 and 20.
    return {{1, "sun.bmp", quom_test::BitmapFileBytes()},
            {2, "app.ico", quom_test::IconFileBytes()},
            {11, "art.emf", quom_test::RedRectangleEmf()},
            {20, "line.wmf", quom_test::RedRectangleWmf()}};
}

// 3 × 2^30 = 3,221,225,472 bytes, well above the 64 MiB limit named in the error texts.
constexpr qint64 kThreeGiB = qint64{3} << 30;

// A file of size bytes that starts with head and reads as zeros after it, sparse so
// that it costs no disk space.
void MakeSparseFile(const QString& file, qint64 size, const std::string& head) {
    quom_test::WriteBytes(file, head);
    // resize extends the file with zero bytes past head.
    QFile(file).resize(size);
}

// Gives the page one picture of each kind, loaded from files in folder.
void AddPictures(quom::Page& page, const QString& folder) {
    // Tops run 10, 50, 90 and 130, one picture every 40 pixels, all at left 10.
    int top = 10;
    for (const PictureCase& c : OneOfEachKind()) {
        quom::PageItem& item = page.Item(ItemKind::Picture, c.id);
        item.picture = MakePicture(folder, QString::fromLatin1(c.file), c.bytes);
        item.slot_text = c.file;
        item.left = 10;
        item.top = top;
        top += 40;
    }
}

}  // namespace

class PageCommandsTest : public QObject {
    Q_OBJECT

  private slots:
    // New (EmptyButton1Click) hides the item at top −200 and resets its caption and action, while
    // the left edge, width and font size keep the values set here.
    void NewHidesItemsAndKeepsLeftEdgesSizesAndFonts() {
        EditorFixture editor;
        quom::Page& page = editor.page();
        quom::PageItem& button = page.Item(ItemKind::Button, 4);
        button.top = 30;
        button.left = 12;
        button.width = 90;
        button.caption = "Go";
        button.action = "Beep();";
        button.font_size = 14;
        // Picture 5 gets a slot name and an empty picture, so the test can see New clear the slot
        // and put the placeholder back.
        page.Item(ItemKind::Picture, 5).slot_text = "sun.bmp";
        page.Item(ItemKind::Picture, 5).picture = quom::Picture{};
        editor.form1()->EmptyButton1Click();

        QCOMPARE(button.top, -200);
        QCOMPARE(button.caption, std::string("Button4"));
        QCOMPARE(button.action, std::string("NONE();"));
        QCOMPARE(button.left, 12);
        QCOMPARE(button.width, 90);
        QCOMPARE(button.font_size, 14);
        QVERIFY(!page.Item(ItemKind::Picture, 5).HasSlotFile());
        QVERIFY(page.Item(ItemKind::Picture, 5).picture == quom::PlaceholderPicture());
        // The widgets follow the model.
        quom::ItemButton* widget = editor.form1()->Panel1()->Button(4);
        // The widget takes the model's left 12, top −200 and width 90.
        QCOMPARE(widget->geometry(), QRect(12, -200, 90, 41));
        QCOMPARE(widget->caption(), QStringLiteral("Button4"));
        QCOMPARE(editor.form1()->Panel1()->Slot(5)->text(), QStringLiteral("Label14"));
        QVERIFY(editor.Errors().empty());
    }

    // With the save dialog answering "page", Save (EmptyButton3Click) adds the extension and
    // writes page.qmx.
    void SaveRightAfterStartWritesTheDefaultPage() {
        EditorFixture editor;
        editor.dialogs().files.push_back(editor.Scratch(QStringLiteral("page")));
        editor.form1()->EmptyButton3Click();

        QCOMPARE(editor.dialogs().last_file_dialog.title, QStringLiteral("Save Page"));
        QCOMPARE(editor.dialogs().last_file_dialog.filter,
                 QStringLiteral("Visual Quom++ Page|*.qmx"));
        const std::string written =
            quom_test::ReadBytes(editor.Scratch(QStringLiteral("page.qmx")));
        // The file must match, byte for byte, the formatting of a freshly reset page.
        QCOMPARE(written, quom::FormatPageFile(DefaultPage()));
        const std::vector<std::string> lines = quom_test::PageLines(DefaultPage());
        QCOMPARE(lines.size(), std::size_t{343});
        // Line numbers here are 1-based; the loop below subtracts one to index the vector.
        const struct {
            int line;
            const char* text;
        } spot[] = {{1, "Button1"},   {20, "Label0"},       {21, "320"},  {41, "-200"},
                    {61, "NONE();"},  {111, "Label10"},     {121, "329"}, {122, "241"},
                    {123, "65"},      {153, "-2147483633"}, {154, "10"},  {204, "Button01"},
                    {314, "Label20"}, {323, "Label29"},     {343, "41"}};
        for (const auto& s : spot) QCOMPARE(lines[s.line - 1], std::string(s.text));
        // No picture file, and the dialog left its folder current.
        QCOMPARE(QDir(editor.Scratch(QString())).entryList(QDir::Files),
                 QStringList{QStringLiteral("page.qmx")});
        QCOMPARE(QDir::current().canonicalPath(), QDir(editor.Scratch(QString())).canonicalPath());
        QVERIFY(editor.Errors().empty());
    }

    void SaveCancelledWritesNothing() {
        EditorFixture editor;
        // No file is queued for the save dialog, so this case stands for a cancel: nothing is
        // written and no error is shown.
        editor.form1()->EmptyButton3Click();
        QVERIFY(QDir(editor.Scratch(QString())).entryList(QDir::Files).isEmpty());
        QVERIFY(editor.Errors().empty());
    }

    // Pictures come from the art folder and the page is saved into out; each picture must land in
    // out under its slot name, with its bytes unchanged.
    void SaveWritesEachPictureUnderItsSlotName() {
        EditorFixture editor;
        const QString source = editor.Scratch(QStringLiteral("art"));
        QDir().mkpath(source);
        AddPictures(editor.page(), source);
        const QString target = editor.Scratch(QStringLiteral("out"));
        QDir().mkpath(target);
        editor.dialogs().files.push_back(QDir(target).filePath(QStringLiteral("page")));
        editor.form1()->EmptyButton3Click();

        QVERIFY(editor.Errors().empty());
        for (const PictureCase& c : OneOfEachKind()) {
            QVERIFY2(
                quom_test::ReadBytes(QDir(target).filePath(QString::fromLatin1(c.file))) == c.bytes,
                c.file);
        }
        // The four picture files plus page.qmx.
        QCOMPARE(QDir(target).entryList(QDir::Files).size(), 5);
    }

    // Each row types a name into the save dialog while page.qmx already exists, answers any
    // overwrite question, and names the file that gets written, if any.
    void SaveAsksBeforeReplacingTheFileItWrites_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("asked_about");  // empty: no question
        QTest::addColumn<QString>("written");      // empty: nothing written
        // A name not yet on disk is written with ".qmx" added and no question asked, so the queued
        // answer goes unused.
        QTest::newRow("new name gets the extension") << "fresh" << 0 << ""
                                                     << "fresh.qmx";
        // The extension is added even when it was typed, so "fresh.qmx" becomes fresh.qmx.qmx.
        QTest::newRow("new name with extension gets another") << "fresh.qmx" << 0 << ""
                                                              << "fresh.qmx.qmx";
        QTest::newRow("existing name typed in full, Yes")
            << "page.qmx" << int(quom::Answer::Yes) << "page.qmx"
            << "page.qmx";
        // Answering No keeps the old file.
        QTest::newRow("existing name typed in full, No")
            << "page.qmx" << int(quom::Answer::No) << "page.qmx"
            << "";
        // Typing the name without ".qmx" still replaces page.qmx: that is asked too.
        QTest::newRow("extension left off, Yes") << "page" << int(quom::Answer::Yes) << "page.qmx"
                                                 << "page.qmx";
        // Cancel keeps the old file as well.
        QTest::newRow("extension left off, Cancel")
            << "page" << int(quom::Answer::Cancel) << "page.qmx"
            << "";
    }
    void SaveAsksBeforeReplacingTheFileItWrites() {
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(QString, asked_about);
        QFETCH(QString, written);
        EditorFixture editor;
        // These bytes differ from any formatted page, so an overwrite shows in the file.
        const std::string old_bytes = "an older page\r\n";
        quom_test::WriteBytes(editor.Scratch(QStringLiteral("page.qmx")), old_bytes);
        // Changing Label2 makes the page in memory differ from the default page.
        editor.page().Item(ItemKind::Label, 2).caption = "changed";
        editor.dialogs().files.push_back(editor.Scratch(typed));
        editor.dialogs().confirms.push_back(static_cast<quom::Answer>(answer));
        editor.form1()->EmptyButton3Click();

        const std::vector<QString> asked = editor.dialogs().Texts(ScriptedDialogs::Kind::Confirm);
        if (asked_about.isEmpty()) {
            QVERIFY(asked.empty());
        } else {
            // Exactly one question, naming the full path of the file that would be replaced.
            QCOMPARE(asked, std::vector<QString>{QStringLiteral("OK to overwrite ") +
                                                 editor.Scratch(asked_about)});
        }
        const QStringList files = QDir(editor.Scratch(QString())).entryList(QDir::Files);
        if (written.isEmpty()) {
            // Nothing written: page.qmx is the only file, and it still holds the old bytes.
            QCOMPARE(files, QStringList{QStringLiteral("page.qmx")});
            QCOMPARE(quom_test::ReadBytes(editor.Scratch(QStringLiteral("page.qmx"))), old_bytes);
        } else {
            // Written: the file holds the page as it stands in memory.
            QCOMPARE(quom_test::ReadBytes(editor.Scratch(written)),
                     quom::FormatPageFile(editor.page()));
        }
    }

    // The typed path names a folder that does not exist; Save reports "Invalid filename." and
    // leaves no page file.
    void SaveIntoAMissingFolderLeavesNoPageFile() {
        EditorFixture editor;
        editor.dialogs().files.push_back(editor.Scratch(QStringLiteral("gone/page")));
        editor.form1()->EmptyButton3Click();
        QCOMPARE(editor.Errors(), std::vector<QString>{QStringLiteral("Invalid filename.")});
        QVERIFY(!QFileInfo::exists(editor.Scratch(QStringLiteral("gone/page.qmx"))));
    }

    // One editor saves a page with a size, a colour, a set-up button and label and four pictures;
    // a second editor opens it, and the model, the widgets and the drawn surface must all match.
    void SavedPageOpensAgainAndLooksTheSame() {
        EditorFixture first;
        quom::Page& page = first.page();
        page.width = 300;
        page.height = 220;
        page.SetColour(quom::RgbColour(0, 128, 128));
        quom::PageItem& button = page.Item(ItemKind::Button, 1);
        button.left = 150;
        button.top = 20;
        button.width = 80;
        button.height = 30;
        button.caption = "Go on";
        button.font_size = 14;
        button.action = "StartPage(next.qmx);";
        quom::PageItem& label = page.Item(ItemKind::Label, 11);
        label.left = 150;
        label.top = 80;
        label.caption = " Hello ";
        label.SetColour(quom::RgbColour(255, 255, 0));
        // Pictures are loaded from the scratch root but the page is saved into kept, so the second
        // editor can find them only if Save wrote them beside the page.
        AddPictures(page, first.Scratch(QString()));
        const QString saved = first.Scratch(QStringLiteral("kept"));
        QDir().mkpath(saved);
        first.dialogs().files.push_back(QDir(saved).filePath(QStringLiteral("page")));
        first.form1()->EmptyButton3Click();
        QVERIFY(first.Errors().empty());

        EditorFixture second;
        second.dialogs().files.push_back(QDir(saved).filePath(QStringLiteral("page.qmx")));
        // Open (EmptyButton2Click) is handed the full file name, extension included.
        second.form1()->EmptyButton2Click();

        QVERIFY(second.Errors().empty());
        QCOMPARE(second.dialogs().last_file_dialog.title, QStringLiteral("Open Page"));
        // Comparing the formatted files covers every field Save writes; the pictures are compared
        // separately below.
        QCOMPARE(quom::FormatPageFile(second.page()), quom::FormatPageFile(page));
        for (const PictureCase& c : OneOfEachKind()) {
            QVERIFY(second.page().Item(ItemKind::Picture, c.id).picture ==
                    page.Item(ItemKind::Picture, c.id).picture);
        }
        quom::DesignSurface* surface = second.form1()->Panel1();
        QCOMPARE(surface->size(), QSize(300, 220));
        QCOMPARE(surface->Button(1)->geometry(), QRect(150, 20, 80, 30));
        QCOMPARE(surface->Label(11)->text(), QStringLiteral(" Hello "));
        QCOMPARE(surface->PictureItem(1)->geometry(), QRect(10, 10, 5, 3));
        QCOMPARE(surface->Slot(20)->text(), QStringLiteral("line.wmf"));
        // The two surfaces draw alike, pixel for pixel.
        QCOMPARE(surface->grab().toImage(), first.form1()->Panel1()->grab().toImage());
    }

    // Each row damages a default page file at one line and expects exactly one error, while the
    // fields read before the damage stay applied.
    void OpenOfADamagedFileKeepsWhatWasApplied_data() {
        QTest::addColumn<int>("line");  // 1-based line replaced; 0: file cut after line 5
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("bad number") << 21 << "abc"
                                    << "'abc' is not a valid integer value.";
        // With only five lines left, the next read finds nothing and reports an empty value.
        QTest::newRow("cut short") << 0 << ""
                                   << "'' is not a valid integer value.";
        QTest::newRow("missing picture") << 111 << "gone.bmp"
                                         << "Cannot open file gone.bmp.";
        QTest::newRow("slot without extension") << 111 << "house"
                                                << "Unknown picture file extension (.)";
        // bad.bmp starts with "BM" but holds junk after those two bytes.
        QTest::newRow("damaged bitmap") << 111 << "bad.bmp"
                                        << "Bitmap image is not valid.";
        QTest::newRow("damaged metafile") << 111 << "bad.wmf"
                                          << "Metafile is not valid.";
        // A page from elsewhere may name a picture outside its folder: refused, so
        // that neither Open reads nor a later Save writes there.
        QTest::newRow("picture outside the page's folder")
            << 111 << "../bad.bmp"
            << "Picture file ../bad.bmp is not in the page's folder.";
        // Read whole, it ended the editor in std::bad_alloc.
        QTest::newRow("picture larger than any page needs")
            << 111 << "big.bmp"
            << "Picture file big.bmp is larger than 64 MiB.";
    }
    // A failure stops the open where it happens: earlier lines stay applied, and later ones never
    // are.
    void OpenOfADamagedFileKeepsWhatWasApplied() {
        QFETCH(int, line);
        QFETCH(QString, text);
        QFETCH(QString, message);
        EditorFixture editor;
        std::vector<std::string> lines = quom_test::PageLines(DefaultPage());
        lines[0] = "Hello";      // Button1 caption: applied before any failure
        lines[100] = "Beep();";  // Picture1 action, just before its slot
        lines[120] = "300";      // page width: never reached
        // Row 0 cuts the file to five lines; every other row replaces its 1-based line with text.
        if (line == 0) {
            lines.resize(5);
        } else {
            lines[line - 1] = text.toStdString();
        }
        // The files that the picture rows name, written in the page's folder: a bitmap with only
        // its head, a junk metafile, and a 3 GiB sparse bitmap.
        quom_test::WriteBytes(editor.Scratch(QStringLiteral("bad.bmp")), "BMjunk");
        quom_test::WriteBytes(editor.Scratch(QStringLiteral("bad.wmf")), "junk");
        MakeSparseFile(editor.Scratch(QStringLiteral("big.bmp")), kThreeGiB, "BM");
        const QString file = editor.Scratch(QStringLiteral("damaged.qmx"));
        quom_test::WriteBytes(file, quom_test::JoinLines(lines));
        editor.dialogs().files.push_back(file);
        editor.form1()->EmptyButton2Click();

        // Exactly one error per row, with the row's own text.
        QCOMPARE(editor.Errors(), std::vector<QString>{message});
        QCOMPARE(editor.page().Item(ItemKind::Button, 1).caption, std::string("Hello"));
        QCOMPARE(editor.form1()->Panel1()->Button(1)->caption(), QStringLiteral("Hello"));
        QCOMPARE(editor.page().width, 329);
        const quom::PageItem& picture = editor.page().Item(ItemKind::Picture, 1);
        // In every row, Picture1 ends with no slot file and with the placeholder picture.
        QVERIFY(!picture.HasSlotFile());
        QVERIFY(picture.picture == quom::PlaceholderPicture());
        if (line == 111) QCOMPARE(picture.action, std::string("Beep();"));
        if (line == 0) QCOMPARE(editor.page().Item(ItemKind::Button, 6).caption, std::string());
    }

    // A page file of some GiB was read whole and ended the editor in std::bad_alloc.
    void OpenOfAFileLargerThanAnyPageReadsNothing() {
        EditorFixture editor;
        std::vector<std::string> lines = quom_test::PageLines(DefaultPage());
        lines[0] = "Hello";
        const QString file = editor.Scratch(QStringLiteral("big.qmx"));
        MakeSparseFile(file, kThreeGiB, quom_test::JoinLines(lines));
        editor.dialogs().files.push_back(file);
        editor.form1()->EmptyButton2Click();
        QCOMPARE(editor.Errors(),
                 std::vector<QString>{QStringLiteral("Page file is larger than 64 MiB.")});
        QCOMPARE(editor.page().Item(ItemKind::Button, 1).caption, std::string("Button1"));
    }

    // page.qmx exists, yet Open gets "page" as typed and reports "File not found.".
    void OpenOfAMissingFile() {
        EditorFixture editor;
        quom_test::WriteBytes(editor.Scratch(QStringLiteral("page.qmx")),
                              quom::FormatPageFile(DefaultPage()));
        // The open dialog adds no extension.
        editor.dialogs().files.push_back(editor.Scratch(QStringLiteral("page")));
        editor.form1()->EmptyButton2Click();
        QCOMPARE(editor.Errors(), std::vector<QString>{QStringLiteral("File not found.")});
    }
};

QTEST_MAIN(PageCommandsTest)
#include "page_commands_test.moc"
