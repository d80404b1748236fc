#include "editor/shell/win32/tform3.h"

#include "editor/shell/win32/widgets/art.h"
#include "editor/shell/win32/widgets/editor_fonts.h"
#include "editor/shell/win32/widgets/painting.h"

namespace quom {

namespace {

constexpr int kClientWidth = 281;
constexpr int kClientHeight = 164;
constexpr RECT kPicture{8, 8, 8 + 74, 8 + 96};

}  // namespace

TForm3::TForm3(HWND owner)
    : FixedDialog(L"TForm3", L"About Visual Quom++", kClientWidth, kClientHeight, owner) {
    MakeLabel(handle(), L"Visual Quom++", 88, 8, 0, 0, TimesFont(29));
    MakeLabel(handle(), L"Version 1.00", 88, 48, 0, 0, TimesFont(15));
    MakeLabel(handle(), L"Written by the Quom kit team", 88, 72);
    MakeLabel(handle(), L"Free to use and share", 88, 88);
    ok_button_ = MakeOkButton(handle(), 109, 120, [this] { EndModal(); });
}

void TForm3::Paint(HDC dc) {
    DrawArt(dc, ArtBitmap(L"ABOUT"), kPicture.left, kPicture.top);
    LoweredFrame(dc, kPicture);
    HorizontalBevel(dc, 0, 112, kClientWidth);
}

}  // namespace quom
