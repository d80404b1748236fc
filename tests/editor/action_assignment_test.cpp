// The "On Click:" row of the main window: the action chooser, the hidden action
// holder and how they agree with the selected item.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "editor/actions/action_table.h"
#include "pageview/qt/model_text.h"
#include "tests/editor/action_steps.h"
#include "tests/editor/editor_fixture.h"

using quom::ScriptedDialogs;
using quom_test::EditorFixture;

namespace {

// Stands for pressing Cancel in an input box.
const QString kCancel = QStringLiteral("<cancel>");

// Finds the action chooser by its object name.
QComboBox* Chooser(quom::TForm1* form) {
    return form->findChild<QComboBox*>(QStringLiteral("ComboBox1"));
}

// Queues the answers the scripted input boxes give, in order. kCancel becomes an empty optional
// for pressing Cancel, while "" stays a real, empty answer.
void Answer(ScriptedDialogs& dialogs, const QStringList& answers) {
    for (const QString& a : answers) {
        dialogs.inputs.push_back(a == kCancel ? std::nullopt : std::optional<QString>(a));
    }
}

// Every item's action but the one named, which may differ.
bool OthersUntouched(quom::Page& page, const std::string& except) {
    // Compares against the exact text "NONE();", the action New gives every item. Passing "" as
    // the exception checks every item with a non-empty name.
    for (const quom::PageItem& item : page.pool()) {
        if (item.name != except && item.action != "NONE();") return false;
    }
    return true;
}

}  // namespace

class ActionAssignmentTest : public QObject {
    Q_OBJECT

  private slots:
    void RowShowsTheChooserAndHidesTheHolder() {
        EditorFixture editor;
        quom::TForm1* form = editor.form1();
        QComboBox* chooser = Chooser(form);
        QCOMPARE(chooser->geometry(), QRect(8, 224, 137, 21));
        QVERIFY(chooser->isEditable());
        // The entries must match ActionTable in count, order and converted text.
        QCOMPARE(chooser->count(), int(quom::ActionTable.size()));
        for (int i = 0; i < chooser->count(); ++i) {
            QCOMPARE(chooser->itemText(i), quom::FromModelText(quom::ActionTable[i].entry));
        }
        QCOMPARE(chooser->currentText(), QString());
        QCOMPARE(form->findChild<QWidget*>(QStringLiteral("SpeedButton7"))->geometry(),
                 QRect(152, 224, 17, 17));
        auto* holder = form->findChild<QLabel*>(QStringLiteral("Label3D4"));
        QVERIFY(holder->isHidden());
        QCOMPARE(holder->text(), QStringLiteral("NONE();"));
    }

    // Each row gives the selected item and its action before, the entry chosen and the answers
    // queued. It also gives the text expected in both the holder and the item, and the prompts
    // expected in order.
    void ChooserComposesIntoHolderAndSelectedItem_data() {
        QTest::addColumn<QString>("selected");  // empty: no item selected
        QTest::addColumn<QString>("before");    // the selected item's action
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QString>("composed");
        QTest::addColumn<QStringList>("prompts");

        QTest::newRow("beep, nothing selected")
            << ""
            << ""
            << "Beep" << QStringList{} << "Beep();" << QStringList{};
        // A cancelled prompt is expected to fill in a default argument: page1.qmx here, and 250
        // for Wait below.
        QTest::newRow("start page, nothing selected, prompt still shown")
            << ""
            << ""
            << "Start Page" << QStringList{kCancel} << "StartPage(page1.qmx);"
            << QStringList{"Enter the filename of the page."};
        QTest::newRow("wait cancelled replaces a longer action")
            << "Label1"
            << "NONE();Beep();"
            << "Wait" << QStringList{kCancel} << "Wait(250);"
            << QStringList{"Enter the time of waiting in ms. 1 sec. = 1000ms. "};
        QTest::newRow("copy file stores three statements at once")
            << "Button1"
            << "NONE();"
            << "Copy File" << QStringList{"a.txt", "b.txt"}
            << "Copy1(a.txt);Copy2(b.txt);CopyDone();"
            << QStringList{"Type here the filename to copy",
                           "Type here the filename with the new directory"};
        // With both prompts cancelled, both file arguments take their defaults.
        QTest::newRow("copy file, both prompts cancelled")
            << "Button01"
            << "NONE();"
            << "Copy File" << QStringList{kCancel, kCancel}
            << "Copy1(C:\\test\\123.txt);Copy2(C:\\123.txt);CopyDone();"
            << QStringList{"Type here the filename to copy",
                           "Type here the filename with the new directory"};
        QTest::newRow("rename file, second prompt cancelled")
            << "Label00"
            << "NONE();"
            << "Rename File" << QStringList{"a.txt", kCancel}
            << "Copy1(a.txt);Copy2(C:\\test\\321.txt);RenameDone();"
            << QStringList{"Type here the filename to rename", "Type here the new filename"};
        QTest::newRow("show message on a picture")
            << "Picture00"
            << "Exit();"
            << "Show Message" << QStringList{"Hello"} << "Beep();Message(Hello);"
            << QStringList{"Type the message to show."};
        // An empty answer differs from Cancel: it is used as given, leaving empty parentheses
        // instead of a default.
        QTest::newRow("play wave with the field emptied")
            << "Button0"
            << "NONE();"
            << "Play Wave" << QStringList{""} << "Wav();"
            << QStringList{"Enter the sound filename."};
    }
    void ChooserComposesIntoHolderAndSelectedItem() {
        QFETCH(QString, selected);
        QFETCH(QString, before);
        QFETCH(QString, entry);
        QFETCH(QStringList, answers);
        QFETCH(QString, composed);
        QFETCH(QStringList, prompts);
        EditorFixture editor;
        quom::TForm1* form = editor.form1();
        quom_test::ShowAndWait(form);
        quom::PageItem* item = nullptr;
        // The item's action is set first, and the refresh must copy it into the holder before
        // anything is chosen.
        if (!selected.isEmpty()) {
            item = editor.page().pool().Find(selected.toStdString());
            item->action = before.toStdString();
            quom_test::SelectAndRefresh(form, selected.toLatin1().constData());
            QCOMPARE(form->ActionHolderText(), before);
        }
        // The answers must be queued before choosing, because the prompts appear while the entry
        // is chosen.
        Answer(editor.dialogs(), answers);

        quom_test::ChooseEntry(Chooser(form), entry);

        QCOMPARE(form->ActionHolderText(), composed);
        // With a selection, the composed text must also land in the item's action, replacing
        // rather than extending it.
        if (item != nullptr) QCOMPARE(QString::fromStdString(item->action), composed);
        // No other item changes; with nothing selected, every item must still hold NONE();.
        QVERIFY(OthersUntouched(editor.page(), selected.toStdString()));
        QCOMPARE(editor.dialogs().Texts(ScriptedDialogs::Kind::InputBox),
                 std::vector<QString>(prompts.begin(), prompts.end()));
        // The chooser reports nothing, with or without a selection.
        QVERIFY(editor.dialogs().Texts(ScriptedDialogs::Kind::Message).empty());
        QVERIFY(editor.Errors().empty());
        QCOMPARE(Chooser(form)->currentText(), entry);
    }

    void ChoosingTheSameEntryAgainComposesAgain() {
        EditorFixture editor;
        quom::TForm1* form = editor.form1();
        quom_test::ShowAndWait(form);
        quom_test::SelectAndRefresh(form, "Button2");
        // Two answers, one for each time the entry is chosen; the second must replace the first.
        Answer(editor.dialogs(), {"one.qmx", "two.qmx"});
        quom_test::ChooseEntry(Chooser(form), QStringLiteral("Start Page"));
        quom_test::ChooseEntry(Chooser(form), QStringLiteral("Start Page"));
        // Replaced, never extended.
        QCOMPARE(editor.page().pool().Find("Button2")->action, std::string("StartPage(two.qmx);"));
    }

    void HolderFollowsSelectionAndNew() {
        EditorFixture editor;
        quom::TForm1* form = editor.form1();
        quom_test::ShowAndWait(form);
        editor.page().pool().Find("Label3")->action = "Beep();Exit();";
        quom_test::SelectAndRefresh(form, "Label3");
        QCOMPARE(form->ActionHolderText(), QStringLiteral("Beep();Exit();"));

        // New gives every item NONE(); again, and the holder shows it.
        form->EmptyButton1Click();
        QCOMPARE(editor.page().pool().Find("Label3")->action, std::string("NONE();"));
        QCOMPARE(form->ActionHolderText(), QStringLiteral("NONE();"));

        // A chooser change that composes nothing still hands the holder to the item.
        editor.page().pool().Find("Label3")->action = "Beep();";
        // Typing "x" into the editable field matches no entry, so no prompt appears. Yet the
        // holder's text, still NONE(); from New, is written to the item, overwriting Beep();.
        QTest::keyClicks(Chooser(form)->lineEdit(), QStringLiteral("x"));
        QVERIFY(editor.dialogs().shown.empty());
        QCOMPARE(editor.page().pool().Find("Label3")->action, std::string("NONE();"));

        // The next selection brings them together again.
        quom_test::SelectAndRefresh(form, "Button1");
        QCOMPARE(form->ActionHolderText(), QStringLiteral("NONE();"));
    }

    // The wheel over the closed chooser stepped through its entries and composed each
    // one: an entry without a question silently replaced the selected item's action.
    // Only a deliberate choice composes; the wheel changes nothing.
    void WheelOverTheClosedChooserChangesNothing_data() {
        QTest::addColumn<QString>("chosen");  // the entry chosen before; empty: none
        QTest::addColumn<QString>("action");  // the item's action after that
        // With nothing chosen, the action stays as set; choosing "Pause Midi" replaces it, and
        // that result becomes the baseline the wheel must not disturb.
        QTest::newRow("empty field") << ""
                                     << "Beep();Exit();";
        QTest::newRow("after a choice") << "Pause Midi"
                                        << "PauseMidi();";
    }
    void WheelOverTheClosedChooserChangesNothing() {
        QFETCH(QString, chosen);
        QFETCH(QString, action);
        EditorFixture editor;
        quom::TForm1* form = editor.form1();
        quom_test::ShowAndWait(form);
        quom::PageItem* item = editor.page().pool().Find("Button2");
        item->action = "Beep();Exit();";
        quom_test::SelectAndRefresh(form, "Button2");
        QComboBox* chooser = Chooser(form);
        if (!chosen.isEmpty()) quom_test::ChooseEntry(chooser, chosen);
        // Fixes the starting point that the wheel's steps are then measured against.
        QCOMPARE(QString::fromStdString(item->action), action);

        // Down onto "Stop Midi" and "Start Program", then up past the first entry.
        quom_test::TurnWheel(chooser, -2);
        quom_test::TurnWheel(chooser, 8);

        // The chooser's text, the item, the holder and the dialogs must all be exactly as they
        // were before the wheel turned.
        QCOMPARE(chooser->currentText(), chosen);
        QCOMPARE(QString::fromStdString(item->action), action);
        QCOMPARE(form->ActionHolderText(), action);
        QVERIFY(editor.dialogs().shown.empty());
        QVERIFY(OthersUntouched(editor.page(), "Button2"));
    }

    void ChooserWithoutSelectionChangesOnlyTheHolder() {
        EditorFixture editor;
        quom::TForm1* form = editor.form1();
        quom_test::ShowAndWait(form);
        // With nothing selected, the composed text goes only to the holder.
        quom_test::ChooseEntry(Chooser(form), QStringLiteral("Eject CD"));
        QCOMPARE(form->ActionHolderText(), QStringLiteral("CDEject();"));
        QVERIFY(OthersUntouched(editor.page(), ""));
        // Until a selection refreshes it.
        quom_test::SelectAndRefresh(form, "Picture1");
        QCOMPARE(form->ActionHolderText(), QStringLiteral("NONE();"));
    }
};

// The _data slots supply rows to the test slots of the same name.
QTEST_MAIN(ActionAssignmentTest)
#include "action_assignment_test.moc"
