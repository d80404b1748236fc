// A page drawn larger than its size: at whole factors every page pixel becomes an N x N
// block, pictures included; captions drawn afterwards stay covered by what lies over
// them; the page sits centred on black; the focus frame stays on its item.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "editor/page/page.h"
#include "editor/page/page_access.h"
#include "editor/page/picture.h"
#include "pageview/win32/page_drawing.h"
#include "tests/page/bitmap_file.h"

namespace {

using quom::ItemKind;

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * width + x] & 0xFFFFFF;
    }
};

// The page painted over a width x height client as fit places it.
Image Paint(const quom::Page& page, int width, int height, const quom::PageFit& fit,
            const quom::PageItem* focus = nullptr) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    quom::PageDrawing drawing(page);
    drawing.Paint(dc, RECT{0, 0, width, height}, fit, focus);
    ::GdiFlush();
    Image image{width, height, {}};
    const auto* first = static_cast<const std::uint32_t*>(bits);
    image.pixels.assign(first, first + static_cast<std::size_t>(width) * height);
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    return image;
}

Image PaintAt(const quom::Page& page, int area_width, int area_height,
              const quom::PageItem* focus = nullptr) {
    return Paint(page, area_width, area_height,
                 quom::FitPage(page.width, page.height, area_width, area_height), focus);
}

// A 24-bit bitmap of a checkerboard of one-pixel squares, red and blue: any smoothing
// or misplaced row shows.
quom::Picture Checkerboard(int width, int height) {
    return quom::PictureFromBytes(quom::PictureKind::Bitmap,
                                  quom_test::Bitmap24File(width, height, [](int x, int y) {
                                      return (x + y) % 2 ? 0x0000FFu : 0xFF0000u;
                                  }));
}

quom::Page SmallPage() {
    quom::Page page;
    page.Reset();
    page.width = 64;
    page.height = 48;
    page.SetColour(quom::RgbColour(0, 128, 255));
    quom::PageItem& picture = page.Item(ItemKind::Picture, 1);
    picture.picture = Checkerboard(9, 7);
    picture.left = 3;
    picture.top = 5;
    quom::PageItem& button = page.Item(ItemKind::Button, 1);  // no caption: all pixels
    button.left = 20;
    button.top = 10;
    button.width = 30;
    button.height = 20;
    button.caption.clear();
    return page;
}

TEST(PageScaling, WholeFactorsMakeEveryPagePixelABlock) {
    const quom::Page page = SmallPage();
    const Image small = PaintAt(page, 64, 48);
    for (const int factor : {2, 3}) {
        SCOPED_TRACE(factor);
        const Image large = PaintAt(page, 64 * factor, 48 * factor);
        int wrong = 0;
        for (int y = 0; y < large.height; ++y)
            for (int x = 0; x < large.width; ++x)
                wrong += large.At(x, y) != small.At(x / factor, y / factor);
        EXPECT_EQ(wrong, 0);
    }
}

// Drawn at the page's size, a later item covers an earlier one's caption; scaled, the
// caption is drawn after the page and must be covered again.
TEST(PageScaling, CaptionsUnderLaterItemsStayCovered) {
    quom::Page covered = SmallPage();
    quom::PageItem& below = covered.Item(ItemKind::Button, 1);
    below.caption = "Hidden";
    quom::PageItem& above = covered.Item(ItemKind::Button, 2);
    above.left = below.left;
    above.top = below.top;
    above.width = below.width;
    above.height = below.height;
    above.caption.clear();
    quom::Page alone = covered;
    alone.Item(ItemKind::Button, 1).top = quom::kHiddenTop;
    for (const int factor : {1, 2}) {
        SCOPED_TRACE(factor);
        EXPECT_EQ(PaintAt(covered, 64 * factor, 48 * factor).pixels,
                  PaintAt(alone, 64 * factor, 48 * factor).pixels);
    }
}

TEST(PageScaling, OtherFactorsAreCentredOnBlack) {
    const Image image = PaintAt(SmallPage(), 160, 108);  // 2.25: 144x108 at (8, 0)
    for (const int x : {0, 7, 152, 159}) EXPECT_EQ(image.At(x, 50), 0u) << x;
    EXPECT_EQ(image.At(8, 50), 0x0080FFu);  // the page's colour, BGR
    EXPECT_EQ(image.At(151, 50), 0x0080FFu);
}

// A screen larger one way only keeps the page at its size, centred on black.
TEST(PageScaling, APageAtItsSizeIsCentredOnBlack) {
    const quom::Page page = SmallPage();
    const Image small = PaintAt(page, 64, 48);
    const Image centred = PaintAt(page, 64, 60);  // 1x at (0, 6)
    int wrong = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 64; ++x)
            wrong += centred.At(x, y) != (y < 6 || y >= 54 ? 0u : small.At(x, y - 6));
    EXPECT_EQ(wrong, 0);
}

TEST(PageScaling, TheFocusFrameStaysOnItsItem) {
    const quom::Page page = SmallPage();
    const quom::PageItem& button = page.Item(ItemKind::Button, 1);
    for (const int factor : {1, 2}) {
        SCOPED_TRACE(factor);
        const Image plain = PaintAt(page, 64 * factor, 48 * factor);
        const Image framed = PaintAt(page, 64 * factor, 48 * factor, &button);
        int inside = 0, outside = 0;
        for (int y = 0; y < plain.height; ++y) {
            for (int x = 0; x < plain.width; ++x) {
                if (plain.At(x, y) == framed.At(x, y)) continue;
                const int px = x / factor, py = y / factor;
                const bool on = px >= button.left && px < button.left + button.width &&
                                py >= button.top && py < button.top + button.height;
                (on ? inside : outside) += 1;
            }
        }
        EXPECT_GT(inside, 0);
        EXPECT_EQ(outside, 0);
    }
}

}  // namespace
