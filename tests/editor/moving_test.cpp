// Moving the selected item on the design surface and sizing the page with the mouse,
// driven through the window system's routing of presses, moves and releases.
#define QTEST_QPA_MOUSE_HANDLING  // events go where the window system would send them
#include <QTest>

#include "tests/editor/editor_fixture.h"

using quom::ItemKind;
using quom_test::EditorFixture;

namespace {

// One mouse event at a point of the main window's client area. The surface's
// corner is at (184, 64); it is 329 x 241 at start, so it ends at (513, 305).
struct Step {
    // action picks which QTest call Play makes; button matters only for presses and releases, and
    // moves carry Qt::NoButton.
    enum Action { Press, Move, Release } action;
    Qt::MouseButton button;  // for presses and releases
    QPoint at;
};

using Steps = std::vector<Step>;

// Left button unless told otherwise; the right-button rows show moves that go unreported once the
// pointer leaves the widget that took the press.
Step Press(int x, int y, Qt::MouseButton b = Qt::LeftButton) {
    return {Step::Press, b, {x, y}};
}
Step Move(int x, int y) {
    return {Step::Move, Qt::NoButton, {x, y}};
}
Step Release(int x, int y, Qt::MouseButton b = Qt::LeftButton) {
    return {Step::Release, b, {x, y}};
}

// Sends the steps in order to the main window, each at a client-area point; with the window
// system's routing, the same coordinates reach the surface, an item or the background, depending
// on which lies under the point.
void Play(quom::TForm1* form, const Steps& steps) {
    for (const Step& step : steps) {
        switch (step.action) {
            case Step::Press:
                // An empty modifier set: no keys are held during the press.
                QTest::mousePress(form, step.button, {}, step.at);
                break;
            case Step::Move:
                QTest::mouseMove(form, step.at);
                break;
            case Step::Release:
                QTest::mouseRelease(form, step.button, {}, step.at);
                break;
        }
    }
}

}  // namespace

// Lets Steps serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Steps)

class MovingTest : public QObject {
    Q_OBJECT

  private slots:
    // Button3 is selected and waits at its hidden place (320, -200); Label1 stands
    // on the surface at (150, 150).
    void DraggingOnTheSurfaceMovesTheSelectedItem_data() {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QPoint>("item_at");  // Button3's top-left corner afterwards
        // Whether the form still reports a drag in progress once every step has played.
        QTest::addColumn<bool>("dragging");

        // The press is at surface point (284 − 184, 164 − 64) = (100, 100), on bare surface
        // because Button3 is hidden. The move to (234, 94) is surface point (50, 30), and the
        // selected item's top-left corner goes straight there.
        QTest::newRow("the corner jumps to the pointer")
            << "Button3" << Steps{Press(284, 164), Move(234, 94), Release(234, 94)}
            << QPoint(50, 30) << false;
        // Without a move, the item stays at its hidden place; the press alone does not move it.
        QTest::newRow("press and release without moving")
            << "Button3" << Steps{Press(284, 164), Release(284, 164)} << QPoint(320, -200) << false;
        // With nothing selected, the same drag moves no item.
        QTest::newRow("no item selected: nothing moves")
            << "No Item Selected" << Steps{Press(284, 164), Move(234, 94), Release(234, 94)}
            << QPoint(320, -200) << false;
        // Window x 100 lies left of the surface's corner at 184, so the left edge becomes 100 −
        // 184 = −84. The top becomes 150 − 64 = 86.
        QTest::newRow("past the left edge: a negative left edge, kept after the release")
            << "Button3" << Steps{Press(194, 74), Move(100, 150), Release(100, 150)}
            << QPoint(-84, 86) << false;
        // Window y 20 is above the corner's 64, which gives top 20 − 64 = −44 and left 300 − 184 =
        // 116.
        QTest::newRow("above the surface: out of view like a hidden item")
            << "Button3" << Steps{Press(194, 74), Move(300, 20), Release(300, 20)}
            << QPoint(116, -44) << false;
        // (700, 500) lies past the surface's far corner (513, 305), yet the item still follows, to
        // (516, 436).
        QTest::newRow("beyond the window's edge")
            << "Button3" << Steps{Press(194, 74), Move(700, 500), Release(700, 500)}
            << QPoint(516, 436) << false;
        // Surface point (160, 160) lies over Label1 at (150, 150); Button3 still moves there, and
        // Label1 stays put.
        QTest::newRow("the held pointer passes over an item")
            << "Button3" << Steps{Press(194, 74), Move(344, 224), Release(344, 224)}
            << QPoint(160, 160) << false;
        // Other buttons do not hold the pointer: off the bare surface their moves are
        // not reported.
        QTest::newRow("right button: moves off the surface are not reported")
            << "Button3" << Steps{Press(284, 164, Qt::RightButton), Move(304, 174), Move(100, 150)}
            << QPoint(120, 110) << true;
        // Regression: the release of a right-button drag made off the surface was not
        // reported, the drag never ended, and the item then jumped to the pointer at
        // every move over the surface, where any press landed on the item itself.
        QTest::newRow("right button released off the surface ends the drag")
            << "Button3"
            << Steps{Press(284, 164, Qt::RightButton), Move(304, 174), Move(100, 150),
                     Release(100, 150, Qt::RightButton), Move(244, 124)}
            << QPoint(120, 110) << false;
    }
    // Each row starts a fresh editor, shows the window, places Label1, sets the selection and a
    // non-pointer tool, plays the steps, then checks both the model and the widgets.
    void DraggingOnTheSurfaceMovesTheSelectedItem() {
        QFETCH(QString, selected);
        QFETCH(Steps, steps);
        QFETCH(QPoint, item_at);
        QFETCH(bool, dragging);
        EditorFixture editor;
        quom::TForm1* form = editor.form1();
        // The steps find widgets by window position, so the window has to be shown before any of
        // them play.
        quom_test::ShowAndWait(form);
        // Label1 is placed at (150, 150) so that the row whose pointer passes over an item crosses
        // it; Mirror is called after this change to the model.
        quom::PageItem& label = editor.page().Item(ItemKind::Label, 1);
        label.left = 150;
        label.top = 150;
        form->Panel1()->Mirror();
        // The "No Item Selected" row keeps the editor's starting selection, and SelectionText is
        // compared with that same text at the end.
        if (selected != QStringLiteral("No Item Selected"))
            quom_test::SelectAndRefresh(form, qPrintable(selected));
        // Some other tool shows as chosen; a press on the surface chooses the pointer.
        form->Image5Click();
        Play(form, steps);

        const quom::PageItem& button = editor.page().Item(ItemKind::Button, 3);
        // The model and the surface's Button3 widget must agree on the new corner.
        QCOMPARE(QPoint(button.left, button.top), item_at);
        QCOMPARE(form->Panel1()->Button(3)->pos(), item_at);
        // No row moves Label1, even when the held pointer passes over it.
        QCOMPARE(QPoint(label.left, label.top), QPoint(150, 150));
        QCOMPARE(form->Dragging(), dragging);
        // The press on the surface chooses the pointer tool in every row, including the one with
        // nothing selected.
        QCOMPARE(form->tools().Chosen(), quom::Tool::Pointer);
        QCOMPARE(form->SelectionText(), selected);
        // A drag on the surface never changes the page's starting width of 329.
        QCOMPARE(editor.page().width, 329);
    }

    void DraggingOnTheBackgroundSizesThePage_data() {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QSize>("size");
        // Whether the form still reports a sizing in progress once every step has played.
        QTest::addColumn<bool>("resizing");

        // The press is on the background, right of the surface's far edge at x 513. The page then
        // takes the pointer less the corner as its size: (400 − 184, 300 − 64) = (216, 236).
        QTest::newRow("right of the surface to (400, 300)")
            << Steps{Press(530, 100), Move(400, 300), Release(400, 300)} << QSize(216, 236)
            << false;
        // (550 − 184, 380 − 64) = (366, 316), larger than the starting 329 x 241.
        QTest::newRow("below the surface, growing")
            << Steps{Press(300, 350), Move(550, 380), Release(550, 380)} << QSize(366, 316)
            << false;
        // (100, 50) lies above and left of the corner (184, 64); both sides would come out
        // negative, so they stop at zero.
        QTest::newRow("above and left of the corner: zero")
            << Steps{Press(530, 100), Move(100, 50), Release(100, 50)} << QSize(0, 0) << false;
        // Passing the corner leaves no trace: the last move alone gives (300 − 184, 200 − 64) =
        // (116, 136).
        QTest::newRow("back below the corner after passing it")
            << Steps{Press(530, 100), Move(100, 50), Move(300, 200), Release(300, 200)}
            << QSize(116, 136) << false;
        // Once sizing has started, moves over the surface still size the page: (300 − 184, 150 −
        // 64) = (116, 86).
        QTest::newRow("the held pointer passes over the surface")
            << Steps{Press(530, 320), Move(300, 150), Release(300, 150)} << QSize(116, 86) << false;
        // Window x 50 lies left of the surface, so this press starts no sizing and the page stays
        // 329 x 241.
        QTest::newRow("a press in the left column sizes nothing")
            << Steps{Press(50, 300), Move(400, 300), Release(400, 300)} << QSize(329, 241) << false;
        // Window y 30 is above the corner's 64, on the toolbar, so this press starts no sizing
        // either.
        QTest::newRow("a press on the toolbar sizes nothing")
            << Steps{Press(420, 30), Move(400, 300), Release(400, 300)} << QSize(329, 241) << false;
        // The right-button move to (500, 320) sizes the page to (316, 256). The move to (300, 150)
        // over the surface goes unreported, the release there ends sizing, and the last move
        // changes nothing.
        QTest::newRow("right button: not reported over the surface, released there")
            << Steps{Press(530, 330, Qt::RightButton), Move(500, 320), Move(300, 150),
                     Release(300, 150, Qt::RightButton), Move(330, 160)}
            << QSize(316, 256) << false;
    }
    void DraggingOnTheBackgroundSizesThePage() {
        QFETCH(Steps, steps);
        QFETCH(QSize, size);
        QFETCH(bool, resizing);
        EditorFixture editor;
        quom::TForm1* form = editor.form1();
        quom_test::ShowAndWait(form);
        quom_test::SelectAndRefresh(form, "Button3");
        Play(form, steps);

        QCOMPARE(QSize(editor.page().width, editor.page().height), size);
        // The surface keeps its corner at (184, 64) and takes the new size.
        QCOMPARE(form->Panel1()->geometry(), QRect(QPoint(184, 64), size));
        QCOMPARE(form->Resizing(), resizing);
        const quom::PageItem& button = editor.page().Item(ItemKind::Button, 3);
        // Sizing never moves the selected Button3 from its hidden place.
        QCOMPARE(QPoint(button.left, button.top), QPoint(320, -200));
    }

    // A surface drag and a background drag are followed by Save, so the file must hold the moved
    // item and the zero-sized page.
    void SizedAndMovedPageIsWhatSaveWrites() {
        EditorFixture editor;
        quom::TForm1* form = editor.form1();
        quom_test::ShowAndWait(form);
        quom_test::SelectAndRefresh(form, "Button01");
        // Pointer (194, 69) is surface point (10, 5), so Button01 gets left 10 and top 5.
        Play(form, {Press(300, 100), Move(194, 69), Release(194, 69)});
        // (100, 40) lies above and left of the corner, which gives a 0 x 0 page.
        Play(form, {Press(530, 320), Move(100, 40), Release(100, 40)});
        // Save is handed "page" and writes page.qmx.
        editor.dialogs().files.push_back(editor.Scratch(QStringLiteral("page")));
        form->EmptyButton3Click();

        const std::string written =
            quom_test::ReadBytes(editor.Scratch(QStringLiteral("page.qmx")));
        std::vector<std::string> lines;
        // Splits the text on CR LF; any text after the last CR LF is not kept.
        for (std::size_t start = 0, end; (end = written.find("\r\n", start)) != std::string::npos;
             start = end + 2)
            lines.push_back(written.substr(start, end - start));
        QCOMPARE(lines.size(), std::size_t{343});
        // Indexes are zero-based, so index 120 is the 121st line, the one that holds 329 in a
        // default page.
        QCOMPARE(lines[120], std::string("0"));   // page width
        QCOMPARE(lines[121], std::string("0"));   // page height
        QCOMPARE(lines[173], std::string("5"));   // Button01 top
        QCOMPARE(lines[183], std::string("10"));  // Button01 left
    }

    // Checked without showing the window: each cursor shows what a press at that spot would do.
    void CursorsShowWhatAPressWouldDo() {
        EditorFixture editor;
        quom::TForm1* form = editor.form1();
        // The background's cursor, where a press starts sizing the page.
        QCOMPARE(form->cursor().shape(), Qt::SizeAllCursor);
        QCOMPARE(form->Panel1()->cursor().shape(), Qt::CrossCursor);
        QCOMPARE(form->Panel1()->Button(1)->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(form->Panel1()->PictureItem(20)->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(form->tools().Raised(quom::Tool::Label)->cursor().shape(), Qt::ArrowCursor);
    }
};

QTEST_MAIN(MovingTest)
#include "moving_test.moc"
