// The size dialog: its layout, dragging the sample's corner, the OK picture button,
// and what reaches the button through "Change size(Button Only)".
#define QTEST_QPA_MOUSE_HANDLING  // events go where the window system would send them
#include <QTest>

#include "editor/shell/qt/speed_button.h"
#include "editor/shell/qt/tform3.h"
#include "editor/shell/qt/tform4.h"
#include "editor/shell/qt/widgets/picture_button.h"
#include "tests/editor/editor_fixture.h"

using quom::ItemKind;
using quom::ScriptedDialogs;
using quom::TForm4;
using quom_test::EditorFixture;

namespace {

// One mouse event at a point of the dialog's client area.
struct Step {
    enum Action { Press, Move, Release } action;
    QPoint at;
};
using Steps = std::vector<Step>;

Step Press(int x, int y) {
    return {Step::Press, {x, y}};
}
Step Move(int x, int y) {
    return {Step::Move, {x, y}};
}
Step Release(int x, int y) {
    return {Step::Release, {x, y}};
}

void Play(TForm4& dialog, const Steps& steps) {
    for (const Step& step : steps) {
        switch (step.action) {
            case Step::Press:
                QTest::mousePress(&dialog, Qt::LeftButton, {}, step.at);
                break;
            case Step::Move:
                QTest::mouseMove(&dialog, step.at);
                break;
            case Step::Release:
                QTest::mouseRelease(&dialog, Qt::LeftButton, {}, step.at);
                break;
        }
    }
}

void ShowAndWait(QWidget* window) {
    window->show();
    if (!QTest::qWaitForWindowExposed(window)) qFatal("the window was not shown");
}

// A step for ScriptedDialogs::windows: the user drags the sample's corner to
// (8 + width, 8 + height) on the dialog's surface and clicks OK.
std::function<void(QDialog&)> SizeAndConfirm(int width, int height) {
    return [width, height](QDialog& window) {
        auto& dialog = static_cast<TForm4&>(window);
        if (!QTest::qWaitForWindowExposed(&dialog)) qFatal("the size dialog was not shown");
        Play(dialog,
             {Press(300, 150), Move(8 + width, 8 + height), Release(8 + width, 8 + height)});
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton, {}, QPoint(30, 20));
    };
}

void ClickPanelButton(quom::TForm1* form, const char* name) {
    auto* button = form->findChild<quom::SpeedButton*>(QString::fromLatin1(name));
    if (button == nullptr) qFatal("no button %s", name);
    QTest::mouseClick(button, Qt::LeftButton);
}

int SizeDialogsShown(const ScriptedDialogs& dialogs) {
    int count = 0;
    for (const auto& shown : dialogs.shown)
        count += shown.kind == ScriptedDialogs::Kind::Window && shown.title == "Select size";
    return count;
}

}  // namespace

Q_DECLARE_METATYPE(Steps)

class SizeDialogTest : public QObject {
    Q_OBJECT

  private slots:
    void DialogIsLaidOutWithTheSampleAndTheOkPictureButton() {
        EditorFixture editor;  // the sample is the core's
        TForm4& dialog = *editor.form4();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Select size"));
        QCOMPARE(dialog.size(), QSize(430, 267));
        QCOMPARE(dialog.cursor().shape(), Qt::SizeAllCursor);
        QCOMPARE(dialog.Panel1()->geometry(), QRect(8, 8, 105, 73));
        QCOMPARE(dialog.Panel1()->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(dialog.SampleCaption(), QStringLiteral("Button"));
        QCOMPARE(dialog.Panel2()->geometry(), QRect(0, 212, 430, 55));
        // The OK button is the About box's component at its own place, Image1 over
        // Image2.
        quom::PictureButton* ok = dialog.OkButton();
        QCOMPARE(ok->parentWidget(), dialog.Panel2());
        QCOMPARE(ok->geometry(), QRect(184, 8, 63, 39));
        QCOMPARE(ok->raised()->objectName(), QStringLiteral("Image1"));
        QCOMPARE(ok->pressed()->objectName(), QStringLiteral("Image2"));
        quom::TForm3 about;
        QCOMPARE(ok->size(), about.OkButton()->size());
    }

    // The sample's top-left corner stays at (8, 8); its bottom-right corner follows
    // the pointer while a press on the dialog's own surface holds.
    void DraggingOnTheSurfaceSizesTheSample_data() {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QSize>("sample");
        QTest::addColumn<bool>("dragging");
        QTest::newRow("the corner follows the pointer")
            << Steps{Press(300, 150), Move(208, 58), Release(208, 58)} << QSize(200, 50) << false;
        QTest::newRow("while held: every move counts")
            << Steps{Press(300, 150), Move(400, 200), Move(50, 30)} << QSize(42, 22) << true;
        QTest::newRow("no grid, no bound: onto Panel2 and beyond the dialog")
            << Steps{Press(300, 150), Move(421, 250), Move(600, 400), Release(600, 400)}
            << QSize(592, 392) << false;
        QTest::newRow("above and left of the corner: an empty sample")
            << Steps{Press(300, 150), Move(2, 3), Release(2, 3)} << QSize(0, 0) << false;
        QTest::newRow("a press and release without moving keeps the size")
            << Steps{Press(300, 150), Release(300, 150)} << QSize(105, 73) << false;
        QTest::newRow("a press on the sample starts nothing")
            << Steps{Press(50, 40), Move(208, 58), Release(208, 58)} << QSize(105, 73) << false;
        QTest::newRow("a press on Panel2 starts nothing")
            << Steps{Press(50, 240), Move(208, 58), Release(208, 58)} << QSize(105, 73) << false;
        QTest::newRow("after the release moves change nothing")
            << Steps{Press(300, 150), Move(208, 58), Release(208, 58), Move(300, 100)}
            << QSize(200, 50) << false;
    }
    void DraggingOnTheSurfaceSizesTheSample() {
        QFETCH(Steps, steps);
        QFETCH(QSize, sample);
        QFETCH(bool, dragging);
        EditorFixture editor;  // the sample is the core's
        TForm4& dialog = *editor.form4();
        ShowAndWait(&dialog);
        Play(dialog, steps);
        QCOMPARE(dialog.Panel1()->size(), sample);
        QCOMPARE(dialog.Panel1()->pos(), QPoint(8, 8));
        QCOMPARE(dialog.Dragging(), dragging);
    }

    void OkShowsPressedWhileHeld() {
        EditorFixture editor;  // the sample is the core's
        TForm4& dialog = *editor.form4();
        ShowAndWait(&dialog);
        quom::PictureButton* ok = dialog.OkButton();
        QTest::mousePress(ok, Qt::LeftButton, {}, QPoint(30, 20));
        QVERIFY(ok->raised()->isHidden());
        QVERIFY(dialog.isVisible());
        QTest::mouseRelease(ok, Qt::LeftButton, {}, QPoint(30, 20));
        QVERIFY(!ok->raised()->isHidden());
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    // The first opening shows 105 x 73; after OK at 200 x 50 the button has that
    // size, and the next opening, for another button, starts from 200 x 50.
    void OkGivesTheSizeToTheButtonAndTheSampleKeepsIt() {
        EditorFixture editor;
        quom::TForm1* form = editor.form1();
        quom_test::ShowAndWait(form);
        quom_test::SelectAndRefresh(form, "Button3");
        QSize first_opening;
        editor.dialogs().windows.push_back([&](QDialog& window) {
            auto& dialog = static_cast<TForm4&>(window);
            first_opening = dialog.Panel1()->size();
            QCOMPARE(dialog.SampleCaption(), QStringLiteral("Button3"));
            SizeAndConfirm(200, 50)(window);
        });
        ClickPanelButton(form, "SpeedButton6");

        QCOMPARE(first_opening, QSize(105, 73));
        const quom::PageItem& button3 = editor.page().Item(ItemKind::Button, 3);
        QCOMPARE(QSize(button3.width, button3.height), QSize(200, 50));
        QCOMPARE(form->Panel1()->Button(3)->size(), QSize(200, 50));
        QCOMPARE(quom_test::PageLines(editor.page()).size(), std::size_t(343));

        // Another button: the sample starts at the size confirmed last and carries
        // the new name; the close box applies nothing.
        quom_test::SelectAndRefresh(form, "Button04");
        QSize second_opening;
        QString second_caption;
        editor.dialogs().windows.push_back([&](QDialog& window) {
            auto& dialog = static_cast<TForm4&>(window);
            second_opening = dialog.Panel1()->size();
            second_caption = dialog.SampleCaption();
            if (!QTest::qWaitForWindowExposed(&dialog)) qFatal("not shown");
            Play(dialog, {Press(300, 150), Move(100, 100), Release(100, 100)});
        });
        ClickPanelButton(form, "SpeedButton6");

        QCOMPARE(second_opening, QSize(200, 50));
        QCOMPARE(second_caption, QStringLiteral("Button04"));
        const quom::PageItem& button04 = editor.page().Item(ItemKind::Button, 14);
        QCOMPARE(QSize(button04.width, button04.height), QSize(65, 41));
        QCOMPARE(editor.form1()->findChild<QWidget*>(QStringLiteral("Button04"))->size(),
                 QSize(65, 41));
        // The dragged size stays for the next opening.
        QCOMPARE(editor.dialogs().windows.size(), std::size_t(0));
        editor.dialogs().windows.push_back([&](QDialog& window) {
            second_opening = static_cast<TForm4&>(window).Panel1()->size();
        });
        ClickPanelButton(form, "SpeedButton6");
        QCOMPARE(second_opening, QSize(92, 92));
        QCOMPARE(SizeDialogsShown(editor.dialogs()), 3);
        QVERIFY(editor.Errors().empty());
    }
};

QTEST_MAIN(SizeDialogTest)
#include "size_dialog_test.moc"
