// The event editor "On Click Event": opening it on the action holder through the
// scratch file, its chooser, OK and the close box.
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include "editor/actions/action_table.h"
#include "editor/actions/qt/tform5.h"
#include "pageview/qt/model_text.h"
#include "tests/editor/action_steps.h"
#include "tests/editor/editor_fixture.h"

using quom::ScriptedDialogs;
using quom::TForm5;
using quom_test::EditorFixture;

namespace {

// Steps receive the modal window as a QDialog. This cast is only valid when the window shown is
// the event editor.
TForm5& Editor(QDialog& window) {
    return static_cast<TForm5&>(window);
}

// An empty memo gives no lines, because splitting an empty QString would give one empty element,
// and the data rows expect an empty list for an empty action.
QStringList MemoLines(const TForm5& form) {
    const QString text = form.Memo1()->toPlainText();
    return text.isEmpty() ? QStringList{} : text.split(u'\n');
}

void ClickOk(TForm5& form) {
    // Clicks at a fixed point inside the 63 by 39 OK button rather than at its centre. The
    // pressed-look test uses the same point.
    QTest::mouseClick(form.OkButton(), Qt::LeftButton, {}, QPoint(30, 20));
}

// Gives the named item an action and selects it, so that the holder takes it.
void SelectWithAction(EditorFixture& editor, const char* name, const std::string& action) {
    // Find must succeed, so name has to be one of the page's items. The action is set directly on
    // the item, without the editor's commands.
    editor.page().pool().Find(name)->action = action;
    quom_test::SelectAndRefresh(editor.form1(), name);
}

std::string ActionOf(EditorFixture& editor, const char* name) {
    return editor.page().pool().Find(name)->action;
}

// Opens the event editor through "...", runs step in it, and reports whether it was
// shown at all and modal while the step ran.
bool OpenEditor(EditorFixture& editor, const std::function<void(TForm5&)>& step) {
    bool shown = false;
    // The step is queued before the click and runs during it, inside the modal showing. The
    // references it captures are therefore still alive. If the editor never opens, shown stays
    // false.
    editor.dialogs().windows.push_back([&](QDialog& window) {
        shown = true;
        step(Editor(window));
    });
    // The "..." button is looked up by its object name, because TForm1 gives no accessor for it.
    QTest::mouseClick(editor.form1()->findChild<QWidget*>(QStringLiteral("SpeedButton7")),
                      Qt::LeftButton);
    return shown;
}

}  // namespace

class EventEditorTest : public QObject {
    Q_OBJECT

  private slots:
    void LaysOutChooserListAndOkButton() {
        EditorFixture editor;
        TForm5& form = *editor.form5();
        QCOMPARE(form.windowTitle(), QStringLiteral("On Click Event"));
        QCOMPARE(form.size(), QSize(405, 275));
        auto* label = form.findChild<QLabel*>(QStringLiteral("Label1"));
        QCOMPARE(label->text(), QStringLiteral("Add to Event:"));
        QCOMPARE(label->pos(), QPoint(8, 16));
        QCOMPARE(form.ComboBox1()->geometry(), QRect(80, 8, 313, 21));
        // The chooser holds one entry per row of ActionTable, and entry 14 is Show Message. No
        // entry is current at first.
        QCOMPARE(form.ComboBox1()->count(), int(quom::ActionTable.size()));
        QCOMPARE(form.ComboBox1()->itemText(14), QStringLiteral("Show Message"));
        QCOMPARE(form.ComboBox1()->currentText(), QString());
        QCOMPARE(form.Memo1()->geometry(), QRect(8, 48, 385, 161));
        QCOMPARE(form.Memo1()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(form.Memo1()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(form.Memo1()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(form.Memo1()->toPlainText().isEmpty());
        // mapTo gives the button's place in form coordinates, whatever widget it sits inside.
        QCOMPARE(form.OkButton()->mapTo(&form, QPoint(0, 0)), QPoint(171, 219 + 8));
        QCOMPARE(form.OkButton()->size(), QSize(63, 39));
    }

    void OkButtonShowsThePressedLookWhileHeld() {
        EditorFixture editor;
        TForm5& form = *editor.form5();
        form.show();
        quom::PictureButton* ok = form.OkButton();
        QCOMPARE(ok->raised()->objectName(), QStringLiteral("Image1"));
        QCOMPARE(ok->pressed()->objectName(), QStringLiteral("Image2"));
        // While the button is held, the raised picture Image1 is hidden so that the pressed
        // picture shows.
        QTest::mousePress(ok, Qt::LeftButton, {}, QPoint(30, 20));
        QVERIFY(ok->raised()->isHidden());
        QTest::mouseRelease(ok, Qt::LeftButton, {}, QPoint(30, 20));
        // Release shows the raised picture again, and the completed click hides the form.
        QVERIFY(!ok->raised()->isHidden());
        QVERIFY(!form.isVisible());
    }

    void OpensOneStatementPerLineThroughTheScratchFile_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("two statements")
            << "Beep();Message(Hi);" << QStringList{"Beep();", "Message(Hi);"};
        QTest::newRow("chooser's three on one line come back as three")
            << "NONE();Copy1(a.txt);Copy2(b.txt);CopyDone();"
            << QStringList{"NONE();", "Copy1(a.txt);", "Copy2(b.txt);", "CopyDone();"};
        QTest::newRow("fragment after the last semicolon shown")
            << "Beep();Mess" << QStringList{"Beep();", "Mess"};
        QTest::newRow("no semicolon at all") << "Wait(100)" << QStringList{"Wait(100)"};
        QTest::newRow("empty action") << "" << QStringList{};
        QTest::newRow("semicolon inside an argument")
            << "Message(a;b);" << QStringList{"Message(a;", "b);"};
    }
    void OpensOneStatementPerLineThroughTheScratchFile() {
        QFETCH(QString, action);
        QFETCH(QStringList, lines);
        quom_test::RuntimeFolder runtime;
        EditorFixture editor;
        quom_test::ShowAndWait(editor.form1());
        SelectWithAction(editor, "Button1", action.toStdString());
        // What an earlier opening left in the list is gone.
        editor.form5()->Memo1()->setPlainText(QStringLiteral("left over"));

        QStringList shown_lines;
        bool modal = false;
        QVERIFY(OpenEditor(editor, [&](TForm5& form) {
            shown_lines = MemoLines(form);
            // Visibility and modality are read inside the step, because the window is no longer
            // open once the click returns.
            modal = form.isModal() && form.isVisible();
        }));
        QCOMPARE(shown_lines, lines);
        QVERIFY(modal);
        // The scratch file holds the action as stored, on one line ended by CR LF, not the split
        // lines. An empty action gives just "\r\n".
        QCOMPARE(quom_test::ReadBytes(runtime.ScratchFile()), action.toStdString() + "\r\n");
        // Closed with the close box: nothing changes.
        QCOMPARE(ActionOf(editor, "Button1"), action.toStdString());
        QVERIFY(editor.Errors().empty());
    }

    void OkKeepsAFragmentAfterTheLastSemicolon() {
        // Opening and confirming without a change used to drop "Mess".
        quom_test::RuntimeFolder runtime;
        EditorFixture editor;
        SelectWithAction(editor, "Label2", "Beep();Mess");
        QVERIFY(OpenEditor(editor, [](TForm5& form) { ClickOk(form); }));
        QCOMPARE(ActionOf(editor, "Label2"), std::string("Beep();Mess"));
    }

    void OkJoinsTheLinesIntoHolderAndItem_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("joined");
        QTest::newRow("line without semicolon runs on") << "Wait(100)\nBeep();"
                                                        << "Wait(100)Beep();";
        QTest::newRow("every line deleted gives the empty text") << ""
                                                                 << "";
        QTest::newRow("empty lines vanish") << "\nNONE();\n\n\nBeep();\n"
                                            << "NONE();Beep();";
        QTest::newRow("blanks kept") << " Beep(); \nExit();"
                                     << " Beep(); Exit();";
    }
    void OkJoinsTheLinesIntoHolderAndItem() {
        QFETCH(QString, typed);
        QFETCH(QString, joined);
        quom_test::RuntimeFolder runtime;
        EditorFixture editor;
        SelectWithAction(editor, "Picture3", "NONE();");
        QVERIFY(OpenEditor(editor, [&](TForm5& form) {
            form.Memo1()->setPlainText(typed);
            ClickOk(form);
            // OK hides the editor while the step is still running.
            QVERIFY(!form.isVisible());
        }));
        QCOMPARE(ActionOf(editor, "Picture3"), joined.toStdString());
        // Both the item and the main window's action holder get the same joined text.
        QCOMPARE(editor.form1()->ActionHolderText(), joined);
    }

    void ChooserAppendsOneLinePerChoice() {
        quom_test::RuntimeFolder runtime;
        EditorFixture editor;
        quom_test::ShowAndWait(editor.form1());
        SelectWithAction(editor, "Button3", "NONE();");
        // The answers for the input boxes, in order: Hi for Show Message, then the two file names
        // that Copy File asks for.
        editor.dialogs().inputs = {QStringLiteral("Hi"), QStringLiteral("a.txt"),
                                   QStringLiteral("b.txt")};
        QStringList after_choices;
        QVERIFY(OpenEditor(editor, [&](TForm5& form) {
            // A line typed by hand stays; choices only append.
            QTest::keyClicks(form.Memo1(), QStringLiteral("Wait(5);"));
            for (const char* entry : {"Beep", "Show Message", "Copy File"}) {
                quom_test::ChooseEntry(form.ComboBox1(), QString::fromLatin1(entry));
            }
            after_choices = MemoLines(form);
            ClickOk(form);
        }));
        // Each choice adds one line. Beep adds "Beep();", Show Message adds "Beep();Message(Hi);",
        // and Copy File adds its three statements on one line.
        QCOMPARE(after_choices, (QStringList{"NONE();Wait(5);", "Beep();", "Beep();Message(Hi);",
                                             "Copy1(a.txt);Copy2(b.txt);CopyDone();"}));
        QCOMPARE(ActionOf(editor, "Button3"),
                 std::string("NONE();Wait(5);Beep();Beep();Message(Hi);"
                             "Copy1(a.txt);Copy2(b.txt);CopyDone();"));
        // Three questions were asked in total, none of them by Beep.
        QCOMPARE(
            editor.dialogs().Texts(ScriptedDialogs::Kind::InputBox),
            (std::vector<QString>{"Type the message to show.", "Type here the filename to copy",
                                  "Type here the filename with the new directory"}));
    }

    // The wheel over the closed chooser appended one line per entry it rolled over,
    // asking the questions of those that have some. Only a deliberate choice appends.
    void WheelOverTheClosedChooserAddsNothing() {
        quom_test::RuntimeFolder runtime;
        EditorFixture editor;
        SelectWithAction(editor, "Label6", "Exit();");
        QStringList lines;
        QVERIFY(OpenEditor(editor, [&](TForm5& form) {
            // Turning the wheel both ways, before and after a real choice, must neither add lines
            // nor open input boxes.
            quom_test::TurnWheel(form.ComboBox1(), -3);
            quom_test::ChooseEntry(form.ComboBox1(), QStringLiteral("Beep"));
            quom_test::TurnWheel(form.ComboBox1(), 2);
            quom_test::TurnWheel(form.ComboBox1(), -4);
            lines = MemoLines(form);
            // The wheel also leaves the current entry at Beep.
            QCOMPARE(form.ComboBox1()->currentText(), QStringLiteral("Beep"));
            ClickOk(form);
        }));
        QCOMPARE(lines, (QStringList{"Exit();", "Beep();"}));
        QCOMPARE(ActionOf(editor, "Label6"), std::string("Exit();Beep();"));
        QVERIFY(editor.dialogs().Texts(ScriptedDialogs::Kind::InputBox).empty());
    }

    void CloseBoxStoresNothing() {
        quom_test::RuntimeFolder runtime;
        EditorFixture editor;
        SelectWithAction(editor, "Label4", "Exit();");
        QVERIFY(OpenEditor(editor, [](TForm5& form) {
            quom_test::ChooseEntry(form.ComboBox1(), QStringLiteral("Beep"));
            // close() stands for the close box. The Beep line already added to the list is not
            // stored.
            form.close();
        }));
        QCOMPARE(ActionOf(editor, "Label4"), std::string("Exit();"));
        QCOMPARE(editor.form1()->ActionHolderText(), QStringLiteral("Exit();"));
        // The list keeps what it held until the next opening empties it.
        QCOMPARE(MemoLines(*editor.form5()), (QStringList{"Exit();", "Beep();"}));
    }

    void WithoutSelectionOkChangesOnlyTheHolder() {
        quom_test::RuntimeFolder runtime;
        EditorFixture editor;
        // With no item selected, the editor opens on the holder's text, NONE();.
        QCOMPARE(editor.form1()->SelectionText(), QStringLiteral("No Item Selected"));
        QVERIFY(OpenEditor(editor, [](TForm5& form) {
            QCOMPARE(MemoLines(form), QStringList{"NONE();"});
            form.Memo1()->setPlainText(QStringLiteral("Beep();"));
            ClickOk(form);
        }));
        QCOMPARE(editor.form1()->ActionHolderText(), QStringLiteral("Beep();"));
        // OK then changes only the holder. Every item in the pool keeps NONE();.
        for (const quom::PageItem& item : editor.page().pool()) {
            QCOMPARE(item.action, std::string("NONE();"));
        }
    }

    void AfterNewOpensOnTheEmptiedItemsAction() {
        quom_test::RuntimeFolder runtime;
        EditorFixture editor;
        SelectWithAction(editor, "Button5", "Beep();Exit();");
        // EmptyButton1Click resets the items, so the editor must open on Button5's new NONE(); and
        // not on the Beep();Exit(); set before.
        editor.form1()->EmptyButton1Click();
        QStringList lines;
        QVERIFY(OpenEditor(editor, [&](TForm5& form) { lines = MemoLines(form); }));
        QCOMPARE(lines, (QStringList{"NONE();"}));
        QCOMPARE(ActionOf(editor, "Button5"), std::string("NONE();"));
    }

    void ScratchFileFailureKeepsTheEditorClosed_data() {
        QTest::addColumn<QString>("planted");
        QTest::addColumn<QString>("error");
        QTest::newRow("a folder under the name") << "folder"
                                                 << "File access denied.";
        QTest::newRow("a link under the name") << "link"
                                               << "File access denied.";
    }
    void ScratchFileFailureKeepsTheEditorClosed() {
        QFETCH(QString, planted);
        QFETCH(QString, error);
        quom_test::RuntimeFolder runtime;
        EditorFixture editor;
        const QString elsewhere = editor.Scratch(QStringLiteral("elsewhere.txt"));
        quom_test::WriteBytes(elsewhere, "keep");
        if (planted == QLatin1String("folder")) {
            // A folder planted at the scratch path.
            QDir().mkdir(runtime.ScratchFile());
        } else {
            // A symbolic link from the scratch path to a file outside the runtime folder.
            QFile::link(elsewhere, runtime.ScratchFile());
        }
        SelectWithAction(editor, "Button1", "Beep();");
        editor.form5()->Memo1()->setPlainText(QStringLiteral("left over"));

        // Because the scratch file fails, the editor is never shown and the step never runs.
        QVERIFY(!OpenEditor(editor, [](TForm5&) {}));
        QCOMPARE(editor.Errors(), std::vector<QString>{error});
        // The list is emptied even though the editor stays closed.
        QVERIFY(editor.form5()->Memo1()->toPlainText().isEmpty());
        QCOMPARE(editor.form1()->ActionHolderText(), QStringLiteral("Beep();"));
        QCOMPARE(ActionOf(editor, "Button1"), std::string("Beep();"));
        // The link's target keeps its bytes, so nothing was written through the link.
        QCOMPARE(quom_test::ReadBytes(elsewhere), std::string("keep"));
    }

    void ComposedActionIsSavedAndReopensLineByLine() {
        quom_test::RuntimeFolder runtime;
        EditorFixture editor;
        quom::TForm1* form = editor.form1();
        quom_test::ShowAndWait(form);
        quom_test::SelectAndRefresh(form, "Button1");
        // Answers for this run: Hi for Show Message in the main window's chooser, then a and b for
        // Copy File in the editor.
        editor.dialogs().inputs = {QStringLiteral("Hi"), QStringLiteral("a"), QStringLiteral("b")};
        quom_test::ChooseEntry(form->findChild<QComboBox*>(QStringLiteral("ComboBox1")),
                               QStringLiteral("Show Message"));
        QVERIFY(OpenEditor(editor, [](TForm5& form5) {
            quom_test::ChooseEntry(form5.ComboBox1(), QStringLiteral("Copy File"));
            ClickOk(form5);
        }));
        // The save dialog answers with a path that has no extension, and the saved file is then
        // read back as page.qmx.
        editor.dialogs().files.push_back(editor.Scratch(QStringLiteral("page")));
        form->EmptyButton3Click();
        const QString page = editor.Scratch(QStringLiteral("page.qmx"));

        const std::string expected = "Beep();Message(Hi);Copy1(a);Copy2(b);CopyDone();";
        const std::string saved = quom_test::ReadBytes(page);
        // The composed action must stand on a line of its own in the saved page file, with CR LF
        // on both sides.
        QVERIFY(saved.find("\r\n" + expected + "\r\n") != std::string::npos);
        QStringList reopened;
        // Reopening splits the stored action at each semicolon, which gives five lines.
        QVERIFY(OpenEditor(editor, [&](TForm5& form5) { reopened = MemoLines(form5); }));
        QCOMPARE(reopened,
                 (QStringList{"Beep();", "Message(Hi);", "Copy1(a);", "Copy2(b);", "CopyDone();"}));
        QVERIFY(editor.Errors().empty());
    }
};

QTEST_MAIN(EventEditorTest)
#include "event_editor_test.moc"
