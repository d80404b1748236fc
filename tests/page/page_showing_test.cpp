// The rules of showing a page that every drawing of one follows: which items are
// shown and in which order, which labels are clocks, the page's shown size and the
// placeable metafile header.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "editor/page/page.h"
#include "editor/page/page_showing.h"
#include "editor/page/picture_headers.h"

namespace {

using quom::ItemClock;
using quom::ItemKind;

TEST(PageShowing, ShownItemsPicturesThenButtonsThenLabelsHiddenLeftOut) {
    quom::Page page;
    // Reset hides every item, so only the four items given a top below count as shown.
    page.Reset();
    page.Item(ItemKind::Label, 3).top = 10;
    page.Item(ItemKind::Picture, 20).top = 0;
    page.Item(ItemKind::Button, 1).top = 300;
    page.Item(ItemKind::Picture, 2).top = -199;  // above the page, but not hidden
    std::vector<std::string> names;
    for (const quom::PageItem* item : quom::ShownItems(page)) names.push_back(item->name);
    // The kinds come in the order pictures, buttons, labels. Within the pictures, Picture2 (id 2)
    // comes before Picture00 (id 20), although Picture00 has the lower top.
    EXPECT_EQ(names, (std::vector<std::string>{"Picture2", "Picture00", "Button1", "Label3"}));
}

TEST(PageShowing, OnlyLabelsCaptionedExactlySoAreClocks) {
    const struct {
        ItemKind kind;
        const char* caption;
        ItemClock clock;
    } cases[] = {
        {ItemKind::Label, "V_Time", ItemClock::Time},
        {ItemKind::Label, "V_Date", ItemClock::Date},
        {ItemKind::Label, "v_time", ItemClock::None},
        {ItemKind::Label, "V_Time ", ItemClock::None},
        {ItemKind::Button, "V_Time", ItemClock::None},
        {ItemKind::Label, "", ItemClock::None},
    };
    // Each case builds a fresh item, so only its kind and caption reach ClockOf.
    for (const auto& c : cases) {
        quom::PageItem item;
        item.kind = c.kind;
        item.caption = c.caption;
        // Only a label whose caption is exactly "V_Time" or "V_Date" is a clock. A different case,
        // a trailing space, a button or an empty caption all give None.
        EXPECT_EQ(quom::ClockOf(item), c.clock) << c.caption;
    }
}

TEST(PageShowing, PageSidesCutToOneToTheLargest) {
    const int cases[][2] = {{-5, 1},        {0, 1},         {1, 1},          {800, 800},
                            {16384, 16384}, {16385, 16384}, {INT_MAX, 16384}};
    // Sides are clamped to the range 1 to 16384: zero and negative sides show as 1, and INT_MAX
    // shows as 16384.
    for (const auto& c : cases) EXPECT_EQ(quom::ShownPageSide(c[0]), c[1]) << c[0];
}

// A picture's image is its size, or about kLargestPictureImage pixels of its shape;
// never more, however thin the picture.
TEST(PageShowing, PictureImagesHoldAtMostTheLargestImage) {
    struct Case {
        int width, height;
        int image_width, image_height;
    };
    // 4096 x 4096 halves to 2048 x 2048. 8000 x 4000 keeps its 2:1 shape at 2896 x 1448, which is
    // 4,193,408 pixels. A side of 0 or less gives 0 x 0. A picture 1 pixel wide keeps that width
    // and has its height cut to 4194304.
    const Case cases[] = {
        {100, 50, 100, 50},
        {2048, 2048, 2048, 2048},
        {4096, 4096, 2048, 2048},
        {8000, 4000, 2896, 1448},
        {0, 10, 0, 0},
        {10, -1, 0, 0},
        {1, 4194304, 1, 4194304},
        {1, INT_MAX, 1, 4194304},
        {INT_MAX, 2, 4194304, 1},
    };
    for (const Case& c : cases) {
        const quom::ImageSize size = quom::PictureImageSize(c.width, c.height);
        EXPECT_EQ(size.width, c.image_width) << c.width << " x " << c.height;
        EXPECT_EQ(size.height, c.image_height) << c.width << " x " << c.height;
        // The product is taken in 64 bits, so the check itself cannot overflow int.
        EXPECT_LE(std::int64_t{size.width} * size.height, quom::kLargestPictureImage);
    }
}

TEST(PageShowing, PlaceableMetafileHeader) {
    std::string header = "\xD7\xCD\xC6\x9A";
    // Two zero bytes follow the four key bytes and come before the bounding box.
    header += std::string(2, '\0');
    for (const int v : {-10, 20, 310, 220, 1440}) {
        // Each value is stored as a little-endian 16-bit word, so -10 becomes the bytes 0xF6 0xFF.
        header += static_cast<char>(v & 0xFF);
        header += static_cast<char>((v >> 8) & 0xFF);
    }
    // Six zero bytes close the header, giving 4 + 2 + 10 + 6 = 22 bytes.
    header += std::string(6, '\0');
    const auto read = quom::ReadPlaceableHeader(header);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->left, -10);
    EXPECT_EQ(read->top, 20);
    EXPECT_EQ(read->right, 310);
    EXPECT_EQ(read->bottom, 220);
    EXPECT_EQ(read->inch, 1440);
    // A header one byte short of 22 is refused.
    EXPECT_FALSE(quom::ReadPlaceableHeader(header.substr(0, 21)));
    header[0] = 'x';
    // Changing the first key byte is enough to be refused.
    EXPECT_FALSE(quom::ReadPlaceableHeader(header));
}

}  // namespace
