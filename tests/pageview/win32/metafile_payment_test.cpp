// GDI's playback of metafiles paid from the page library's budget (pageview/win32),
// run under Wine (pageview.wine64.gdi): a metafile bomb stops where its budget is spent,
// and real pictures are drawn whole, exactly as GDI draws them unpaid.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "editor/page/picture.h"
#include "pageview/win32/picture_bitmaps.h"

namespace {

namespace fs = std::filesystem;

// The picture drawn into a bitmap of its size filled with page: through PictureBitmap,
// or with GDI's own playback and no budget.
std::vector<unsigned char> Drawn(const quom::Picture& picture, bool paid,
                                 COLORREF page = RGB(255, 255, 255)) {
    const int width = picture.width;
    const int height = picture.height;
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    RECT all{0, 0, width, height};
    HBRUSH fill = ::CreateSolidBrush(page);
    ::FillRect(dc, &all, fill);
    ::DeleteObject(fill);
    if (paid) {
        quom::PictureBitmap(picture).Draw(dc, all);
    } else {
        HENHMETAFILE file =
            ::SetEnhMetaFileBits(static_cast<UINT>(picture.bytes.size()),
                                 reinterpret_cast<const BYTE*>(picture.bytes.data()));
        ::PlayEnhMetaFile(dc, file, &all);
        ::DeleteEnhMetaFile(file);
    }
    ::SelectObject(dc, old);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
    ::GetDIBits(dc, bitmap, 0, height, pixels.data(), &info, DIB_RGB_COLORS);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    return pixels;
}

// The blue, green, red of the pixel at x, y.
std::string Colour(const std::vector<unsigned char>& pixels, int width, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
    return std::to_string(pixels[at + 2]) + "," + std::to_string(pixels[at + 1]) + "," +
           std::to_string(pixels[at]);
}

void Put32(std::string& out, unsigned v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// An EMF of 200 x 100 pixels: count red ellipses as large as it, then a green one.
std::string EllipsesThenGreen(int count) {
    const unsigned bytes = 88 + 2 * 36 + 24 * (static_cast<unsigned>(count) + 1) + 20;
    std::string emf;
    for (const unsigned v :
         {1u,   88u,   0u,    0u,          199u,     99u,    0u,
          0u,   5292u, 2646u, 0x464D4520u, 0x10000u, bytes,  static_cast<unsigned>(count) + 7u,
          3u,   0u,    0u,    0u,          20000u,   10000u, 5292u,
          2646u}) {
        Put32(emf, v);
    }
    std::string ellipse;
    for (const unsigned v : {42u, 24u, 0u, 0u, 200u, 100u}) Put32(ellipse, v);
    for (const unsigned v : {39u, 24u, 1u, 0u, 0x0000FFu, 0u, 37u, 12u, 1u}) Put32(emf, v);
    for (int i = 0; i < count; ++i) emf += ellipse;
    for (const unsigned v : {39u, 24u, 2u, 0u, 0x00FF00u, 0u, 37u, 12u, 2u}) Put32(emf, v);
    emf += ellipse;
    for (const unsigned v : {14u, 20u, 0u, 16u, 20u}) Put32(emf, v);
    return emf;
}

// Guards against paying by records alone: 200,000 ellipses, well below the budget of
// records, cost minutes of drawing; the pixels they cover spend the budget after a few
// thousand, so the green one at the end is never drawn. A handful is drawn whole.
TEST(PaidPlayback, ABombStopsWhereItsPixelsAreSpent) {
    const struct {
        int ellipses;
        const char* centre;  // red, green, blue
    } cases[] = {{10, "0,255,0"}, {200000, "255,0,0"}};
    for (const auto& c : cases) {
        const quom::Picture picture = quom::PictureFromBytes(quom::PictureKind::EnhancedMetafile,
                                                             EllipsesThenGreen(c.ellipses));
        ASSERT_EQ(picture.width, 200);
        EXPECT_EQ(Colour(Drawn(picture, true), 200, 100, 50), c.centre) << c.ellipses;
    }
}

// Guards against a metafile hiding what lies beneath it behind a white box: the
// page shows where the picture draws nothing (the corners around an ellipse), as when
// GDI plays it onto the page itself, and the ellipse is drawn over it.
TEST(PaidPlayback, WhatAMetafileLeavesBareShowsThePage) {
    const quom::Picture picture =
        quom::PictureFromBytes(quom::PictureKind::EnhancedMetafile, EllipsesThenGreen(0));
    const COLORREF blue = RGB(0, 0, 255);
    const std::vector<unsigned char> drawn = Drawn(picture, true, blue);
    EXPECT_EQ(Colour(drawn, 200, 1, 1), "0,0,255");
    EXPECT_EQ(Colour(drawn, 200, 198, 98), "0,0,255");
    EXPECT_EQ(Colour(drawn, 200, 100, 50), "0,255,0");
    EXPECT_EQ(drawn, Drawn(picture, false, blue));
}

// Real pictures stay far below the budget: each is drawn exactly as GDI draws it.
TEST(PaidPlayback, RealPicturesAreDrawnWhole) {
    const fs::path corpus = QUOM_METAFILE_CORPUS;
    std::error_code error;
    if (!fs::is_directory(corpus, error)) GTEST_SKIP() << "no metafiles in " << corpus.string();
    int compared = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(corpus)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        quom::Picture picture;
        try {
            picture = quom::PictureFromBytes(quom::PictureKind::EnhancedMetafile, bytes.str());
        } catch (const std::exception&) {
            continue;  // refused by the page library's checks
        }
        // Larger pictures are drawn smaller than GDI's own playback would draw them.
        if (static_cast<long long>(picture.width) * picture.height > 2048LL * 2048) continue;
        EXPECT_EQ(Drawn(picture, true), Drawn(picture, false)) << entry.path().string();
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

}  // namespace
