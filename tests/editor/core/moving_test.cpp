// Moving the selected item and sizing the page against the core: mouse events of the
// main window, with what lies under the pointer decided as the window is laid out.
#include <gtest/gtest.h>

#include "tests/editor/core/stand_in_host.h"

namespace {

using quom::ItemKind;
using quom::MouseEvent;
using quom::PointerPlace;
using quom_test::CoreFixture;

// The main window is 560 x 394: the toolbar above y 49, the left column left of x 177,
// the design surface's corner at (184, 64), the rest bare background.
constexpr int kWindowWidth = 560;
constexpr int kWindowHeight = 394;
constexpr int kToolbarHeight = 49;
constexpr int kLeftColumnWidth = 177;

struct Step {
    MouseEvent::Kind kind;
    unsigned button;
    int x, y;
};
using Steps = std::vector<Step>;

Step Press(int x, int y, unsigned button = quom::kLeftButton) {
    return {MouseEvent::Kind::Press, button, x, y};
}
Step Move(int x, int y) {
    return {MouseEvent::Kind::Move, 0, x, y};
}
Step Release(int x, int y, unsigned button = quom::kLeftButton) {
    return {MouseEvent::Kind::Release, button, x, y};
}

// An item on the surface, in the main window's client area.
struct Shown {
    const char* name;
    int left, top, width, height;
};

PointerPlace PlaceAt(const quom::Page& page, const std::vector<Shown>& items, int x, int y) {
    using Kind = PointerPlace::Kind;
    if (x < 0 || y < 0 || x >= kWindowWidth || y >= kWindowHeight) return {};
    if (y < kToolbarHeight || x < kLeftColumnWidth) return {};
    for (const Shown& item : items) {
        if (x >= item.left && x < item.left + item.width && y >= item.top &&
            y < item.top + item.height)
            return {Kind::Item, item.name};
    }
    if (x >= quom::kSurfaceLeft && x < quom::kSurfaceLeft + page.width && y >= quom::kSurfaceTop &&
        y < quom::kSurfaceTop + page.height)
        return {Kind::Surface, {}};
    return {Kind::Background, {}};
}

// Plays the steps as the window system reports them: the buttons held go along.
void Play(CoreFixture& editor, const Steps& steps, const std::vector<Shown>& items = {}) {
    unsigned held = 0;
    for (const Step& step : steps) {
        if (step.kind == MouseEvent::Kind::Press) held |= step.button;
        if (step.kind == MouseEvent::Kind::Release) held &= ~step.button;
        editor.core.Mouse({step.kind, step.button, held, step.x, step.y,
                           PlaceAt(editor.core.page(), items, step.x, step.y)});
    }
}

// Label1 stands on the surface at (150, 150), (334, 214) in the window.
const std::vector<Shown> kLabel1 = {{"Label1", 334, 214, 40, 20}};

// Button3 is selected and waits at its hidden place (320, -200); Label1 stands on the
// surface; the label tool shows as chosen.
TEST(Moving, DraggingOnTheSurfaceMovesTheSelectedItem) {
    struct Case {
        const char* what;
        bool select;
        Steps steps;
        int left, top;  // Button3's top-left corner afterwards
        bool dragging;
    };
    const unsigned right = quom::kRightButton;
    const Case cases[] = {
        {"the corner jumps to the pointer",
         true,
         {Press(284, 164), Move(234, 94), Release(234, 94)},
         50,
         30,
         false},
        {"press and release without moving",
         true,
         {Press(284, 164), Release(284, 164)},
         320,
         -200,
         false},
        {"no item selected: nothing moves",
         false,
         {Press(284, 164), Move(234, 94), Release(234, 94)},
         320,
         -200,
         false},
        {"past the left edge: a negative left edge, kept after the release",
         true,
         {Press(194, 74), Move(100, 150), Release(100, 150)},
         -84,
         86,
         false},
        {"above the surface: out of view like a hidden item",
         true,
         {Press(194, 74), Move(300, 20), Release(300, 20)},
         116,
         -44,
         false},
        {"beyond the window's edge",
         true,
         {Press(194, 74), Move(700, 500), Release(700, 500)},
         516,
         436,
         false},
        {"the held pointer passes over an item",
         true,
         {Press(194, 74), Move(344, 224), Release(344, 224)},
         160,
         160,
         false},
        // Other buttons do not hold the pointer: off the bare surface their moves are not
        // reported.
        {"right button: moves off the surface are not reported",
         true,
         {Press(284, 164, right), Move(304, 174), Move(100, 150)},
         120,
         110,
         true},
        {"right button: moves over an item are not reported",
         true,
         {Press(284, 164, right), Move(304, 174), Move(344, 224)},
         120,
         110,
         true},
        // Regression: the release of a right-button drag made off the surface was not
        // reported, the drag never ended, and the item then jumped to the pointer at every
        // move over the surface, where any press landed on the item itself.
        {"right button released off the surface ends the drag",
         true,
         {Press(284, 164, right), Move(304, 174), Move(100, 150), Release(100, 150, right),
          Move(244, 124)},
         120,
         110,
         false},
        {"a left press during a right drag: released, the drag ends",
         true,
         {Press(284, 164, right), Press(290, 170), Move(300, 180), Release(100, 150),
          Release(100, 150, right), Move(244, 124)},
         116,
         116,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CoreFixture editor;
        quom::PageItem& label = editor.core.page().Item(ItemKind::Label, 1);
        label.left = 150;
        label.top = 150;
        editor.host.ShowPage(editor.core.page());
        if (c.select) editor.SelectAndRefresh("Button3");
        editor.core.ChooseLabelTool();  // a press on the surface chooses the pointer

        Play(editor, c.steps, kLabel1);

        const quom::PageItem& button = editor.core.page().Item(ItemKind::Button, 3);
        EXPECT_EQ(button.left, c.left);
        EXPECT_EQ(button.top, c.top);
        EXPECT_EQ(label.left, 150);
        EXPECT_EQ(label.top, 150);
        EXPECT_EQ(editor.core.dragging(), c.dragging);
        EXPECT_EQ(editor.core.tool(), quom::Tool::Pointer);
        EXPECT_EQ(editor.core.panel().selection, c.select ? "Button3" : "No Item Selected");
        EXPECT_EQ(editor.core.page().width, 329);
        EXPECT_TRUE(editor.ShowsTheCore());
    }
}

TEST(Moving, DraggingOnTheBackgroundSizesThePage) {
    struct Case {
        const char* what;
        Steps steps;
        int width, height;
    };
    const unsigned right = quom::kRightButton;
    const Case cases[] = {
        {"right of the surface to (400, 300)",
         {Press(530, 100), Move(400, 300), Release(400, 300)},
         216,
         236},
        {"below the surface, growing",
         {Press(300, 350), Move(550, 380), Release(550, 380)},
         366,
         316},
        {"above and left of the corner: zero",
         {Press(530, 100), Move(100, 50), Release(100, 50)},
         0,
         0},
        {"back below the corner after passing it",
         {Press(530, 100), Move(100, 50), Move(300, 200), Release(300, 200)},
         116,
         136},
        {"the held pointer passes over the surface",
         {Press(530, 320), Move(300, 150), Release(300, 150)},
         116,
         86},
        {"a press in the left column sizes nothing",
         {Press(50, 300), Move(400, 300), Release(400, 300)},
         329,
         241},
        {"a press on the toolbar sizes nothing",
         {Press(420, 30), Move(400, 300), Release(400, 300)},
         329,
         241},
        {"right button: not reported over the surface, released there",
         {Press(530, 330, right), Move(500, 320), Move(300, 150), Release(300, 150, right),
          Move(330, 160)},
         316,
         256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CoreFixture editor;
        editor.SelectAndRefresh("Button3");
        Play(editor, c.steps);
        EXPECT_EQ(editor.core.page().width, c.width);
        EXPECT_EQ(editor.core.page().height, c.height);
        EXPECT_FALSE(editor.core.resizing());
        const quom::PageItem& button = editor.core.page().Item(ItemKind::Button, 3);
        EXPECT_EQ(button.left, 320);
        EXPECT_EQ(button.top, -200);
        EXPECT_TRUE(editor.ShowsTheCore());
    }
}

// A click on an item selects it and never moves it, whatever the palette shows.
TEST(Moving, ClickingAnItemSelectsItWithoutMovingIt) {
    struct Case {
        const char* what;
        unsigned button;
        int release_x;  // in the window; Label4 spans x 244..283
        const char* selected;
    };
    const Case cases[] = {
        {"left click", quom::kLeftButton, 250, "Label4"},
        {"released off the item", quom::kLeftButton, 214, "Button2"},
        {"right click", quom::kRightButton, 250, "Button2"},
    };
    const std::vector<Shown> label4 = {{"Label4", 244, 104, 40, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CoreFixture editor;
        quom::PageItem& label = editor.core.page().Item(ItemKind::Label, 4);
        label.left = 60;
        label.top = 40;
        editor.host.ShowPage(editor.core.page());
        editor.SelectAndRefresh("Button2");
        editor.core.ChooseButtonTool();  // no ID is picked: the button tool stays chosen

        Play(editor, {Press(250, 110, c.button), Release(c.release_x, 110, c.button)}, label4);
        editor.FireTimer();

        EXPECT_EQ(editor.core.panel().selection, c.selected);
        EXPECT_EQ(label.left, 60);
        EXPECT_EQ(label.top, 40);
        EXPECT_EQ(editor.core.tool(), quom::Tool::Button);
        EXPECT_FALSE(editor.core.dragging());
        EXPECT_TRUE(editor.ShowsTheCore());
    }
}

// The rules of moving and sizing themselves, as each handler applies them.
TEST(Moving, MovesApplyOnlyWhileTheirStateIsOn) {
    CoreFixture editor;
    editor.SelectAndRefresh("Label2");
    editor.core.DragTo(10, 10);
    editor.core.ResizeTo(300, 300);
    const quom::PageItem& label = editor.core.page().Item(ItemKind::Label, 2);
    EXPECT_EQ(label.top, -200);
    EXPECT_EQ(editor.core.page().width, 329);

    editor.core.StartDrag();
    editor.core.StartResize();
    editor.core.DragTo(-5, 7);
    editor.core.ResizeTo(180, 70);  // left of the corner, below it
    EXPECT_EQ(label.left, -5);
    EXPECT_EQ(label.top, 7);
    EXPECT_EQ(editor.core.page().width, 0);
    EXPECT_EQ(editor.core.page().height, 6);
    editor.core.EndDrag();
    editor.core.EndResize();
    editor.core.DragTo(1, 1);
    EXPECT_EQ(label.left, -5);
    EXPECT_TRUE(editor.ShowsTheCore());
}

}  // namespace
