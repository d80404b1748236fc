// The rules of reaching a page: its fit on a larger screen, the keyboard's order
// through it and the names a screen reader reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/page/page.h"
#include "editor/page/page_access.h"

namespace {

using quom::ItemKind;

// The scale is the largest factor that fits both sides but never below 1. For 640x480 in 1920x1080
// it is min(3, 2.25) = 2.25, giving 1440x1080 at left (1920 - 1440) / 2 = 240. Per these cases,
// whole() holds when the scale is a whole number.
TEST(PageAccess, FitsTheLargestFactorCentredAndNeverShrinks) {
    const struct {
        int page_w, page_h, area_w, area_h;
        double scale;
        int left, top, width, height;
        bool whole;
    } cases[] = {
        {640, 480, 1920, 1080, 2.25, 240, 0, 1440, 1080, false},
        {640, 480, 1280, 960, 2.0, 0, 0, 1280, 960, true},
        {640, 480, 1920, 1440, 3.0, 0, 0, 1920, 1440, true},
        {640, 480, 640, 480, 1.0, 0, 0, 640, 480, true},
        {640, 480, 1300, 2000, 2.03125, 0, 512, 1300, 975, false},
        {640, 480, 320, 240, 1.0, 0, 0, 640, 480, true},  // a smaller area keeps the page whole
        {0, 0, 100, 50, 50.0, 25, 0, 50, 50, true},       // an empty page is shown as 1x1
    };
    // For 1300x2000, 1300 / 640 = 2.03125 and 480 × 2.03125 = 975, so top is (2000 - 975) / 2 =
    // 512.5, expected as 512. An empty page counts as 1x1, so in 100x50 it scales by 50, at left
    // 25.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.page_w) + "x" + std::to_string(c.page_h) + " in " +
                     std::to_string(c.area_w) + "x" + std::to_string(c.area_h));
        const quom::PageFit fit = quom::FitPage(c.page_w, c.page_h, c.area_w, c.area_h);
        EXPECT_DOUBLE_EQ(fit.scale, c.scale);
        EXPECT_EQ(fit.left, c.left);
        EXPECT_EQ(fit.top, c.top);
        EXPECT_EQ(fit.width, c.width);
        EXPECT_EQ(fit.height, c.height);
        EXPECT_EQ(fit.whole(), c.whole);
    }
}

TEST(PageAccess, AreaPointsLandOnTheSamePagePixelAtAnyScale) {
    const quom::PageFit fit = quom::FitPage(640, 480, 1920, 1080);  // 2.25 at (240, 0)
    const struct {
        int x, y;
        bool inside;
        int page_x, page_y;
    } cases[] = {
        {240, 0, true, 0, 0},         {242, 2, true, 0, 0},   {243, 3, true, 1, 1},
        {1679, 1079, true, 639, 479}, {239, 10, false, 0, 0}, {1680, 10, false, 0, 0},
    };
    // At scale 2.25 from left 240, x 242 is 2 / 2.25, which becomes page pixel 0, and x 243 is 3 /
    // 2.25, which becomes 1. x 1679 becomes 639, while 1680 (left plus width) and 239 fall
    // outside.
    for (const auto& c : cases) {
        // Both start at -1 so that an output the call never set cannot match a case.
        int px = -1, py = -1;
        EXPECT_EQ(fit.ToPage(c.x, c.y, px, py), c.inside) << c.x << "," << c.y;
        if (c.inside) {
            EXPECT_EQ(px, c.page_x) << c.x;
            EXPECT_EQ(py, c.page_y) << c.y;
        }
    }
}

TEST(PageAccess, TabWalksButtonsAndActiveItemsInReadingOrder) {
    quom::Page page;
    page.Reset();
    auto place = [&](ItemKind kind, int id, int left, int top, const char* action) {
        quom::PageItem& item = page.Item(kind, id);
        item.left = left;
        item.top = top;
        item.action = action;
    };
    // Focus order runs by top, then left, with ties kept in drawing order. Every button is reached
    // whatever its action. A label or picture is reached only if its action, trimmed of blanks, is
    // neither empty nor NONE();.
    place(ItemKind::Button, 2, 200, 10, "NONE();");  // a button takes focus whatever it does
    place(ItemKind::Button, 1, 10, 10, "Exit();");
    place(ItemKind::Label, 1, 10, 50, "Beep();");
    place(ItemKind::Label, 2, 10, 90, "NONE();");  // does nothing: read, not reached
    place(ItemKind::Label, 3, 10, 95, "  ");
    place(ItemKind::Picture, 1, 0, 50, "StartPage(\"b.qmx\");");
    place(ItemKind::Picture, 2, 0, 120, " NONE(); ");
    place(ItemKind::Button, 3, 10, 10, "Beep();");      // same place as Button1: drawing order
    // Button4 keeps the top of -200 that Reset gives, so it is in neither list, as is every other
    // item left at that top.
    page.Item(ItemKind::Button, 4).action = "Exit();";  // hidden
    std::vector<std::string> names;
    for (const quom::PageItem* item : quom::FocusOrder(page)) names.push_back(item->name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"Button1", "Button3", "Button2", "Picture1", "Label1"}));
    // A screen reader reads the items Tab passes over too, by the same rule.
    names.clear();
    // Reading order adds Label2 (top 90), Label3 (95) and Picture2 (120) by the same sort.
    for (const quom::PageItem* item : quom::ReadingOrder(page)) names.push_back(item->name);
    EXPECT_EQ(names, (std::vector<std::string>{"Button1", "Button3", "Button2", "Picture1",
                                               "Label1", "Label2", "Label3", "Picture2"}));
}

// The name is the caption when it is not empty, otherwise a picture's slot file without its last
// extension ("my.photo.emf" gives "my.photo"), otherwise the item's own name.
TEST(PageAccess, NamesComeFromCaptionsThenPictureFilesThenItemNames) {
    quom::Page page;
    page.Reset();
    const struct {
        ItemKind kind;
        int id;
        const char* caption;
        const char* slot;  // nullptr: the empty slot
        const char* name;
    } cases[] = {
        {ItemKind::Button, 1, "Next page", nullptr, "Next page"},
        {ItemKind::Button, 2, "", nullptr, "Button2"},
        {ItemKind::Label, 3, "Caf\xc3\xa9", nullptr, "Caf\xc3\xa9"},
        {ItemKind::Picture, 1, "", "Ocean.bmp", "Ocean"},
        {ItemKind::Picture, 2, "", "my.photo.emf", "my.photo"},
        {ItemKind::Picture, 3, "", "noext", "noext"},
        {ItemKind::Picture, 4, "", nullptr, "Picture4"},
    };
    for (const auto& c : cases) {
        quom::PageItem& item = page.Item(c.kind, c.id);
        item.caption = c.caption;
        // A null slot leaves the empty slot text Reset gave, so Picture4 falls through to its item
        // name.
        if (c.slot) item.slot_text = c.slot;
        EXPECT_EQ(quom::AccessibleName(item), c.name);
    }
}

}  // namespace
