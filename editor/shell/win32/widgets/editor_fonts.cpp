/*
 * Creates the editor's fonts with CreateFontW and keeps them in function statics, so each distinct
 * font is made once and its handle is never deleted here.
 */
#include "editor/shell/win32/widgets/editor_fonts.h"

#include <map>
#include <utility>

namespace quom {

namespace {

HFONT MakeFont(int height, int weight, const wchar_t* face, BYTE family) {
    // Variable pitch plus the family lets the font mapper choose a similar face when the named one
    // is absent.
    return ::CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                         VARIABLE_PITCH | family, face);
}

}  // namespace

HFONT WindowFont() {
    static const HFONT font = [] {
        HDC screen = ::GetDC(nullptr);
        // 8 points turned into pixels at the screen's vertical DPI. At 96 DPI, -MulDiv(8, 96, 72)
        // = -11.
        const int height = -::MulDiv(8, ::GetDeviceCaps(screen, LOGPIXELSY), 72);
        ::ReleaseDC(nullptr, screen);
        return MakeFont(height, FW_NORMAL, L"MS Sans Serif", FF_SWISS);
    }();
    return font;
}

HFONT TimesFont(int pixel_height, bool bold) {
    // One font per (height, bold) pair. A failed CreateFontW leaves a null entry, which is tried
    // again on the next call.
    static std::map<std::pair<int, bool>, HFONT> fonts;
    HFONT& font = fonts[{pixel_height, bold}];
    // A negative height asks for the character height, without the internal leading.
    if (font == nullptr) {
        font = MakeFont(-pixel_height, bold ? FW_BOLD : FW_NORMAL, L"Times New Roman", FF_ROMAN);
    }
    return font;
}

void UseWindowFont(HWND control) {
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(WindowFont()), FALSE);
}

}  // namespace quom
