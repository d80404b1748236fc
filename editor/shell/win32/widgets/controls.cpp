/*
 * Implements the speed button, picture button, panel and label on top of Window. Each button keeps
 * its pressed state in fields, captures the mouse while pressed, repaints on each change, and
 * calls its clicked callback only after a release over its client area. Speed buttons paint into
 * an off-screen bitmap and copy it in one blit; picture buttons draw one of their two bitmaps with
 * DrawArt. MakeLabel creates a system STATIC control sized from its font's metrics, and WindowText
 * and SetWindowTextOf read and set any window's text.
 */
#include "editor/shell/win32/widgets/controls.h"

#include <windowsx.h>

#include <algorithm>

#include "editor/shell/win32/widgets/art.h"
#include "editor/shell/win32/widgets/editor_fonts.h"
#include "editor/shell/win32/widgets/painting.h"

namespace quom {

namespace {

// Space between a speed button's glyph and its caption.
constexpr int kGlyphSpacing = 2;
// Side in pixels of the square in which a speed button's icon is drawn.
constexpr int kGlyphSide = 16;
// A label is as high as the window font's line and a little more.
constexpr int kLabelHeight = 16;

// Speed buttons repaint whole on resize (last field true) because their glyph and caption are
// centred; picture buttons do not.
const WindowClass kSpeedButtonClass{L"QuomSpeedButton", MAKEINTRESOURCEW(32512), 0, true};
const WindowClass kPictureButtonClass{L"QuomPictureButton", MAKEINTRESOURCEW(32512), 0, false};

// Picture buttons treat the left, right and middle buttons alike; speed buttons handle only the
// left one.
constexpr UINT kAnyButtonDown[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
constexpr UINT kAnyButtonUp[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};

bool OneOf(UINT message, const UINT (&messages)[3]) {
    for (UINT m : messages) {
        if (m == message) return true;
    }
    return false;
}

// DT_CALCRECT only measures: from a zero rect it sets right to the width of one line of text. An
// empty caption gives 0.
int TextWidth(HDC dc, const std::wstring& caption) {
    RECT measure{0, 0, 0, 0};
    ::DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &measure,
                DT_CALCRECT | DT_SINGLELINE);
    return measure.right - measure.left;
}

}  // namespace

SpeedButton::SpeedButton(HWND parent, const std::wstring& caption, int left, int top, int width,
                         int height, HFONT font, HICON glyph, std::function<void()> clicked)
    : caption_(caption), font_(font), glyph_(glyph), clicked_(std::move(clicked)) {
    Create(kSpeedButtonClass, WS_CHILD | WS_VISIBLE, 0, caption, left, top, width, height, parent);
}

bool SpeedButton::PointerOver(LPARAM l) const {
    RECT client;
    ::GetClientRect(handle(), &client);
    // Client coordinates taken from lParam; while the mouse is captured they can be negative or
    // beyond the client rect, which PtInRect then rejects.
    const POINT point{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
    return ::PtInRect(&client, point) != 0;
}

LRESULT SpeedButton::Handle(UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_PAINT:
            return PaintWith([this](HDC dc) { Paint(dc); });
        // Capture keeps the moves and the release coming here after the pointer leaves, so the
        // pressed look can follow the pointer.
        case WM_LBUTTONDOWN:
            held_ = true;
            down_ = true;
            ::SetCapture(handle());
            ::InvalidateRect(handle(), nullptr, FALSE);
            return 0;
        case WM_MOUSEMOVE:
            // down_ flips only when it disagrees with where the pointer is: pressed while over the
            // button, raised while away.
            if (held_ && down_ != PointerOver(l)) {
                down_ = !down_;
                ::InvalidateRect(handle(), nullptr, FALSE);
            }
            return 0;
        case WM_LBUTTONUP: {
            // Decided before held_ is cleared. ReleaseCapture then sends WM_CAPTURECHANGED, which
            // finds held_ false and does nothing.
            const bool click = held_ && PointerOver(l);
            held_ = false;
            down_ = false;
            ::ReleaseCapture();
            ::InvalidateRect(handle(), nullptr, FALSE);
            ::UpdateWindow(handle());
            // The raised look has already been painted by UpdateWindow, so a slow click handler
            // does not leave the button drawn pressed.
            if (click && clicked_) clicked_();
            return 0;
        }
        // Losing the capture to another window while held cancels the press without a click.
        case WM_CAPTURECHANGED:
            if (held_) {
                held_ = false;
                down_ = false;
                ::InvalidateRect(handle(), nullptr, FALSE);
            }
            return 0;
        default:
            return Default(message, w, l);
    }
}

void SpeedButton::Paint(HDC target) {
    RECT all;
    ::GetClientRect(handle(), &all);
    // Drawn off-screen on a bitmap the size of the client area and copied in one BitBlt, so the
    // fill, edges and text appear in one step.
    HDC dc = ::CreateCompatibleDC(target);
    HBITMAP canvas = ::CreateCompatibleBitmap(target, all.right, all.bottom);
    HGDIOBJ old_canvas = ::SelectObject(dc, canvas);
    FillWith(dc, all, FaceColour());
    RECT inner = all;
    ::InflateRect(&inner, -1, -1);
    // Two nested one-pixel edges, both lowered when pressed. down_ also shifts the glyph and text
    // one pixel right and down through offset.
    if (down_) {
        DrawEdge(dc, all, false, LightColour(), ShadowColour());
        DrawEdge(dc, inner, false, FaceColour(), DarkColour());
    } else {
        DrawEdge(dc, all, true, LightColour(), ShadowColour());
        DrawEdge(dc, inner, true, FaceColour(), DarkColour());
    }
    HGDIOBJ old_font = ::SelectObject(dc, font_);
    const int text_width = TextWidth(dc, caption_);
    const int glyph_width = glyph_ != nullptr ? kGlyphSide + kGlyphSpacing : 0;
    const int offset = down_ ? 1 : 0;
    // Centres the glyph and text together. Example: width 75 with a glyph (16 + 2 = 18) and
    // 40-pixel text gives x = (75 - 18 - 40) / 2 = 8, or 9 when pressed; the text then starts at
    // 26.
    int x = (all.right - glyph_width - text_width) / 2 + offset;
    if (glyph_ != nullptr) {
        ::DrawIconEx(dc, x, (all.bottom - kGlyphSide) / 2 + offset, glyph_, kGlyphSide, kGlyphSide,
                     0, nullptr, DI_NORMAL);
        x += glyph_width;
    }
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
    // The text box is one pixel wider than the measured text and moves down with offset. Without
    // DT_NOPREFIX, DrawTextW shows "&x" as an underlined x.
    RECT text{x, offset, x + text_width + 1, all.bottom + offset};
    ::DrawTextW(dc, caption_.c_str(), static_cast<int>(caption_.size()), &text,
                DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    ::SelectObject(dc, old_font);
    ::BitBlt(target, 0, 0, all.right, all.bottom, dc, 0, 0, SRCCOPY);
    ::SelectObject(dc, old_canvas);
    ::DeleteObject(canvas);
    ::DeleteDC(dc);
}

PictureButton::PictureButton(HWND parent, int left, int top, HBITMAP raised, HBITMAP pressed,
                             std::function<void()> clicked)
    : raised_(raised), pressed_bitmap_(pressed), clicked_(std::move(clicked)) {
    // The window takes the raised bitmap's size; the pressed bitmap is drawn at the same origin. A
    // null raised bitmap leaves info zeroed, giving a 0 x 0 window.
    BITMAP info{};
    ::GetObjectW(raised, sizeof info, &info);
    Create(kPictureButtonClass, WS_CHILD | WS_VISIBLE, 0, L"", left, top, info.bmWidth,
           info.bmHeight, parent);
}

LRESULT PictureButton::Handle(UINT message, WPARAM w, LPARAM l) {
    if (message == WM_PAINT) {
        return PaintWith(
            [this](HDC dc) { DrawArt(dc, pressed_ ? pressed_bitmap_ : raised_, 0, 0); });
    }
    // Any of the three buttons presses; a second button going down while pressed just sets
    // pressed_ again.
    if (OneOf(message, kAnyButtonDown)) {
        pressed_ = true;
        ::SetCapture(handle());
        ::InvalidateRect(handle(), nullptr, FALSE);
        return 0;
    }
    // The release of any button ends the press, even a different one from the button that pressed
    // it. A click also needs the pointer over the client area.
    if (OneOf(message, kAnyButtonUp)) {
        const bool was_pressed = pressed_;
        pressed_ = false;
        ::ReleaseCapture();
        ::InvalidateRect(handle(), nullptr, FALSE);
        ::UpdateWindow(handle());
        RECT client;
        ::GetClientRect(handle(), &client);
        const POINT point{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
        if (was_pressed && ::PtInRect(&client, point) && clicked_) clicked_();
        return 0;
    }
    // Only a press under way is cancelled here; otherwise the message goes to the default
    // handling.
    if (message == WM_CAPTURECHANGED && pressed_) {
        pressed_ = false;
        ::InvalidateRect(handle(), nullptr, FALSE);
        return 0;
    }
    return Default(message, w, l);
}

std::unique_ptr<PictureButton> MakeOkButton(HWND parent, int left, int top,
                                            std::function<void()> clicked) {
    // A missing resource gives a null bitmap, which DrawArt skips.
    return std::make_unique<PictureButton>(parent, left, top, ArtBitmap(L"OK_RAISED"),
                                           ArtBitmap(L"OK_PRESSED"), std::move(clicked));
}

Panel::Panel(HWND parent, int left, int top, int width, int height) {
    // Uses the WindowClass defaults (button-face background, no repaint on resize);
    // WS_CLIPCHILDREN keeps the background fill from painting over its children.
    Create({L"QuomPanel"}, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, L"", left, top, width,
           height, parent);
}

HWND MakeLabel(HWND parent, const std::wstring& text, int left, int top, int width, DWORD style,
               HFONT font) {
    if (font == nullptr) font = WindowFont();
    // The parent's DC is used only to measure with font; the old font is put back before the DC is
    // released.
    HDC dc = ::GetDC(parent);
    HGDIOBJ old = ::SelectObject(dc, font);
    // A width of zero or less means fit to the text, plus one pixel.
    if (width <= 0) width = TextWidth(dc, text) + 1;
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    ::SelectObject(dc, old);
    ::ReleaseDC(parent, dc);
    // The label is as tall as the font's line but never under kLabelHeight, so a font shorter than
    // 16 pixels still gets a 16-pixel label.
    const int height = std::max<int>(kLabelHeight, metrics.tmHeight);
    // SS_NOPREFIX shows ampersands as written, unlike SpeedButton captions.
    HWND label =
        ::CreateWindowExW(0, L"STATIC", text.c_str(), WS_CHILD | WS_VISIBLE | SS_NOPREFIX | style,
                          left, top, width, height, parent, nullptr, ProgramInstance(), nullptr);
    ::SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return label;
}

std::wstring WindowText(HWND window) {
    // The buffer holds length plus the terminating NUL and is cut to what GetWindowTextW copied. A
    // failure (0 or less) gives an empty string.
    const int length = ::GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int got = ::GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
    return text;
}

void SetWindowTextOf(HWND window, const std::wstring& text) {
    ::SetWindowTextW(window, text.c_str());
}

}  // namespace quom
