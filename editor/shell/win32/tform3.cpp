/*
 * Builds the About box from fixed-position labels, two of them in Times fonts. Its OK picture
 * button ends the modal loop. Paint draws the picture, a lowered frame over it and a bevel rule.
 */
#include "editor/shell/win32/tform3.h"

#include "editor/shell/win32/box_win32.h"
#include "editor/shell/win32/widgets/art.h"
#include "editor/shell/win32/widgets/editor_fonts.h"
#include "editor/shell/win32/widgets/painting.h"

namespace quom {

using namespace about_box;

TForm3::TForm3(HWND owner)
    : FixedDialog(L"TForm3", L"About Visual Quom++", kClientWidth, kClientHeight, owner) {
    MakeLabel(handle(), L"Visual Quom++", kTextLeft, kTitleTop, 0, 0, TimesFont(kTitleTextHeight));
    MakeLabel(handle(), L"Version 1.00", kTextLeft, kVersionTop, 0, 0,
              TimesFont(kVersionTextHeight));
    MakeLabel(handle(), L"Written by the Quom kit team", kTextLeft, kAuthorTop);
    MakeLabel(handle(), L"Free to use and share", kTextLeft, kLicenceTop);
    // The dialog keeps the button so that it lives as long as the dialog.
    ok_button_ = MakeOkButton(handle(), kOkButton.left, kOkButton.top, [this] { EndModal(); });
}

void TForm3::Paint(HDC dc) {
    DrawArt(dc, ArtBitmap(L"ABOUT"), kPicture.left, kPicture.top);
    // The frame is drawn after the art so that it lies over the picture's edges.
    LoweredFrame(dc, ToRect(kPicture));
    HorizontalBevel(dc, 0, kRuleTop, kClientWidth);
}

}  // namespace quom
