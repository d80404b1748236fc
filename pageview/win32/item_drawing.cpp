/*
 * Draws page items (pictures, buttons and labels) with Win32 GDI and works out the rectangle each
 * covers. ItemFonts caches one Times New Roman font per pixel height and owns the handles until it
 * is destroyed. ItemPlace and DrawItem take their captions from ShownCaption, which for clock
 * items formats the local time or date in place of the stored caption. A label's rectangle is
 * measured from its caption in the same cached font DrawCaption draws it in.
 */
#include "pageview/win32/item_drawing.h"

#include <algorithm>
#include <cmath>

#include "editor/page/page_showing.h"
#include "windows/shared/win32_text.h"

namespace quom {

namespace {

void FillWith(HDC dc, const RECT& rect, COLORREF colour) {
    // FillRect does not select the brush into the dc, so the brush can be deleted right after.
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(dc, &rect, brush);
    ::DeleteObject(brush);
}

// LineTo leaves out its end pixel, so callers pass one past the last pixel they want drawn.
void Line(HDC dc, int x1, int y1, int x2, int y2) {
    ::MoveToEx(dc, x1, y1, nullptr);
    ::LineTo(dc, x2, y2);
}

// A raised edge one pixel wide: light at the top and left, dark at the bottom and
// right, as the Linux player draws it.
void RaisedEdge(HDC dc, const RECT& r) {
    // For a rectangle from left 0 to right 10, the dark right line is column 9. Each line ends one
    // past, so pixel 9 of the top and left lines is drawn too.
    if (r.right - r.left < 1 || r.bottom - r.top < 1) return;
    HPEN light = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    HPEN dark = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    // The dc's own pen is put back before both pens are deleted, since a pen still selected must
    // not be deleted.
    HGDIOBJ old = ::SelectObject(dc, light);
    const int right = r.right - 1;
    const int bottom = r.bottom - 1;
    Line(dc, r.left, r.top, right + 1, r.top);
    Line(dc, r.left, r.top, r.left, bottom + 1);
    ::SelectObject(dc, dark);
    Line(dc, r.left, bottom, right + 1, bottom);
    Line(dc, right, r.top, right, bottom + 1);
    ::SelectObject(dc, old);
    ::DeleteObject(light);
    ::DeleteObject(dark);
}

// Buttons and labels both centre their caption, in the item's font, on one line.
void DrawCaption(HDC dc, const RECT& place, HFONT font, const std::wstring& caption,
                 UINT more = 0) {
    // The dc's font is restored afterwards, but the text colour and background mode stay as set
    // here.
    HGDIOBJ old = ::SelectObject(dc, font);
    ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
    ::SetBkMode(dc, TRANSPARENT);
    RECT text = place;
    ::DrawTextW(dc, caption.data(), static_cast<int>(caption.size()), &text,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | more);
    ::SelectObject(dc, old);
}

// The height of a font of points on the screen, in pixels (negative: the characters'
// height, as CreateFontW takes it).
int FontHeight(int points) {
    HDC screen = ::GetDC(nullptr);
    // At 96 dots per inch, 12 points give −MulDiv(12, 96, 72) = −16.
    const int height = -::MulDiv(points, ::GetDeviceCaps(screen, LOGPIXELSY), 72);
    ::ReleaseDC(nullptr, screen);
    return height;
}

}  // namespace

ItemFonts::~ItemFonts() {
    // Every font At made is deleted here, so the handles At returned must not outlive this object.
    for (auto& [points, font] : fonts_) ::DeleteObject(font);
}

HFONT ItemFonts::At(int points) {
    return At(points, 1.0);
}

HFONT ItemFonts::At(int points, double scale) {
    // Points below 1 count as 1 and scales below 1 as 1, so fonts only grow. Fonts are keyed by
    // the final height: 12 points at scale 1.5 on a 96-dpi screen is lround(−16 × 1.5) = −24.
    const int height =
        static_cast<int>(std::lround(FontHeight(std::max(points, 1)) * std::max(scale, 1.0)));
    const auto found = fonts_.find(height);
    if (found != fonts_.end()) return found->second;
    HFONT font = ::CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                               OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                               VARIABLE_PITCH | FF_ROMAN, L"Times New Roman");
    fonts_[height] = font;
    return font;
}

COLORREF ToColorRef(Colour colour) {
    // A system colour follows the current system setting; any other is built from its red, green
    // and blue parts.
    if (IsSystemColour(colour)) return ::GetSysColor(SystemColourIndex(colour));
    return RGB(RedOf(colour), GreenOf(colour), BlueOf(colour));
}

std::wstring ShownCaption(const PageItem& item) {
    const ItemClock clock = ClockOf(item);
    if (clock == ItemClock::None) return WideFromPageText(item.caption);
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    return ClockText(clock, LOCALE_NAME_USER_DEFAULT, now);
}

std::wstring ClockText(ItemClock clock, const wchar_t* locale, const SYSTEMTIME& when) {
    wchar_t text[128] = {};
    if (clock == ItemClock::Time) {
        // The time form (not the short one, which has no seconds).
        ::GetTimeFormatEx(locale, 0, &when, nullptr, text, 128);
    } else {
        wchar_t form[80] = {};
        ::GetLocaleInfoEx(locale, LOCALE_SSHORTDATE, form, 80);
        std::wstring format = form;
        // A short date form with only a two-digit year is widened to four digits, so "dd/MM/yy"
        // becomes "dd/MM/yyyy"; a form that already has yyyy is kept.
        if (format.find(L"yyyy") == std::wstring::npos) {
            const std::size_t year = format.find(L"yy");
            if (year != std::wstring::npos) format.replace(year, 2, L"yyyy");
        }
        ::GetDateFormatEx(locale, 0, &when, format.c_str(), text, 128, nullptr);
    }
    std::wstring shown = text;
    for (wchar_t& c : shown) {
        // The no-break, thin and narrow no-break spaces a locale may put into times and dates
        // become plain spaces.
        if (c == L'\u00A0' || c == L'\u2009' || c == L'\u202F') c = L' ';
    }
    return shown;
}

RECT ItemPlace(HDC dc, const PageItem& item, ItemFonts& fonts) {
    return ItemPlace(dc, item, fonts, item.kind == ItemKind::Label ? ShownCaption(item) : L"");
}

RECT ItemPlace(HDC dc, const PageItem& item, ItemFonts& fonts, const std::wstring& caption) {
    // Negative sizes count as 0, so right and bottom are never left of or above the corner. A
    // label is its caption's extent in its font plus kLabelBorders each way.
    RECT place{item.left, item.top, item.left, item.top};
    switch (item.kind) {
        case ItemKind::Picture:
            place.right += std::max(item.picture.width, 0);
            place.bottom += std::max(item.picture.height, 0);
            break;
        case ItemKind::Button:
            place.right += std::max(item.width, 0);
            place.bottom += std::max(item.height, 0);
            break;
        case ItemKind::Label: {
            HGDIOBJ old = ::SelectObject(dc, fonts.At(item.font_size));
            SIZE extent{};
            ::GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &extent);
            TEXTMETRICW metrics{};
            ::GetTextMetricsW(dc, &metrics);
            ::SelectObject(dc, old);
            place.right += extent.cx + kLabelBorders;
            place.bottom += metrics.tmHeight + kLabelBorders;
            break;
        }
    }
    return place;
}

void DrawItem(HDC dc, const PageItem& item, const RECT& place, const PictureBitmap* picture,
              ItemFonts& fonts) {
    DrawItem(dc, item, place, picture, fonts,
             item.kind == ItemKind::Picture ? std::wstring() : ShownCaption(item));
}

void DrawItem(HDC dc, const PageItem& item, const RECT& place, const PictureBitmap* picture,
              ItemFonts& fonts, const std::wstring& caption) {
    switch (item.kind) {
        case ItemKind::Picture:
            // With no bitmap, a picture item draws nothing.
            if (picture != nullptr) picture->Draw(dc, place);
            break;
        case ItemKind::Button: {
            FillWith(dc, place, ::GetSysColor(COLOR_BTNFACE));
            // Two raised edges, the second one pixel in, give a button a two-pixel border.
            RaisedEdge(dc, place);
            RECT inner = place;
            ::InflateRect(&inner, -1, -1);
            RaisedEdge(dc, inner);
            DrawCaption(dc, place, fonts.At(item.font_size), caption);
            break;
        }
        case ItemKind::Label:
            FillWith(dc, place, ToColorRef(item.colour()));
            DrawCaption(dc, place, fonts.At(item.font_size), caption);
            break;
    }
}

void DrawItemCaption(HDC dc, const PageItem& item, const RECT& place, HFONT font,
                     const std::wstring& caption) {
    // Pictures have no caption; a label's is drawn with DT_NOCLIP, so text wider than place is not
    // cut.
    if (item.kind == ItemKind::Picture) return;
    DrawCaption(dc, place, font, caption, item.kind == ItemKind::Label ? DT_NOCLIP : 0);
}

}  // namespace quom
