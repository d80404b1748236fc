// The item pool's names, the label colour rule and page reset.
#include <gtest/gtest.h>

#include "editor/page/page.h"

namespace {

using quom::ItemKind;
using quom::Page;

// The table pins three numbering rules. Ids 1 to 9 name Label plus that digit, 10 gives "0", 11 to
// 19 give "0" plus the last digit, and 20 gives "00". The slot widget is id + 9 up to id 10 and id
// + 16 from id 11, so 11 gives Label27. The empty slot text is id + 9 throughout, so 11 gives
// Label20.
TEST(ItemNames, SuffixesSlotsAndEmptySlotTexts) {
    struct Case {
        int id;
        const char* label;
        const char* slot_widget;
        const char* empty_text;
    };
    const Case cases[] = {
        {1, "Label1", "Label10", "Label10"},   {9, "Label9", "Label18", "Label18"},
        {10, "Label0", "Label19", "Label19"},  {11, "Label01", "Label27", "Label20"},
        {19, "Label09", "Label35", "Label28"}, {20, "Label00", "Label36", "Label29"},
    };
    // Each failure message carries the id, so a broken row can be told apart from the others.
    for (const Case& c : cases) {
        EXPECT_EQ(quom::ItemName(ItemKind::Label, c.id), c.label) << c.id;
        EXPECT_EQ(quom::SlotWidgetName(c.id), c.slot_widget) << c.id;
        EXPECT_EQ(quom::EmptySlotText(c.id), c.empty_text) << c.id;
    }
}

TEST(ItemPool, FindsByExactCaseSensitiveName) {
    Page page;
    ASSERT_NE(page.pool().Find("Picture00"), nullptr);
    EXPECT_EQ(page.pool().Find("Picture00")->id, 20);
    EXPECT_EQ(page.pool().Find("Label0")->id, 10);
    // Each name is refused for its own reason: a slot widget name, a lower-case first letter, a
    // trailing space, another slot widget, the empty name, and an id past 20.
    for (const char* not_an_item : {"Label10", "label1", "Button1 ", "Label27", "", "Button21"})
        EXPECT_EQ(page.pool().Find(not_an_item), nullptr) << not_an_item;
}

TEST(LabelColour, FollowsThePageUntilGivenADifferentColour) {
    Page page;
    quom::PageItem& kept = page.Item(ItemKind::Label, 1);
    quom::PageItem& own = page.Item(ItemKind::Label, 2);

    // Setting the colour a label already has changes nothing, not even the flag.
    kept.SetColour(quom::kButtonFaceColour);
    own.SetColour(0x0000FF);
    // Only labels still following the page take this colour. The labels shown here are kept, which
    // never changed colour, and hidden label 20.
    page.SetColour(12632256);

    EXPECT_TRUE(kept.follows_page());
    EXPECT_EQ(kept.colour(), 12632256);
    EXPECT_EQ(page.Item(ItemKind::Label, 20).colour(), 12632256) << "hidden labels follow too";
    EXPECT_FALSE(own.follows_page());
    EXPECT_EQ(own.colour(), 0x0000FF);

    // A label whose own colour happens to equal the page's stops following all the same.
    kept.SetColour(0x00FF00);
    // Kept stopped following once it was given 0x00FF00, so this page change no longer reaches it.
    page.SetColour(0);
    EXPECT_EQ(kept.colour(), 0x00FF00);
}

TEST(PageReset, HidesAndEmptiesButKeepsGeometryColoursAndFonts) {
    Page page;
    page.width = 600;
    page.SetColour(8421504);
    quom::PageItem& button = page.Item(ItemKind::Button, 12);
    // An off-page left survives Reset unchanged, like the rest of the geometry set below.
    button.left = -5000;
    button.top = 40;
    button.width = 300;
    button.font_size = 14;
    button.caption = "Go";
    button.action = "Beep();";
    quom::PageItem& label = page.Item(ItemKind::Label, 3);
    label.SetColour(255);
    quom::PageItem& picture = page.Item(ItemKind::Picture, 11);
    picture.slot_text = "house.bmp";
    picture.picture.width = 99;

    // Reset runs after every change above, so each expectation below tells whether Reset touched
    // that value.
    page.Reset();

    EXPECT_EQ(button.top, quom::kHiddenTop);
    // Reset makes the caption the item's own name: by the rule in ItemNames, id 12 gives "02".
    EXPECT_EQ(button.caption, "Button02");
    EXPECT_EQ(button.action, "NONE();");
    EXPECT_EQ(button.left, -5000);
    EXPECT_EQ(button.width, 300);
    EXPECT_EQ(button.font_size, 14);
    // Reset leaves a label with a colour of its own at that colour; it does not make the label
    // follow the page again.
    EXPECT_EQ(label.colour(), 255);
    // An emptied slot shows EmptySlotText of its id: 11 + 9 gives "Label20".
    EXPECT_EQ(picture.slot_text, "Label20");
    EXPECT_EQ(picture.picture, quom::PlaceholderPicture());
    EXPECT_EQ(page.width, 600);
    EXPECT_EQ(page.colour(), 8421504);
}

}  // namespace
