/*
 * Makes the tool palette: one ToolImage child per tool, each drawing a raised or pressed bitmap.
 * ToolPalette keeps the images indexed by Tool value, and its ShowChosen marks one image pressed
 * and the rest raised. A ToolImage counts as clicked only when a left press on an unchosen image
 * is released inside it.
 */
#include "editor/shell/win32/tool_palette.h"

#include <windowsx.h>

#include "editor/shell/editor_geometry.h"
#include "editor/shell/win32/widgets/art.h"

namespace quom {

namespace {

using main_window::kToolLefts;
using main_window::kToolSide;
using main_window::kToolTop;
const WindowClass kToolClass{L"QuomToolImage", MAKEINTRESOURCEW(32512), 0, false};

struct ToolLook {
    Tool tool;
    const wchar_t* raised;
    const wchar_t* pressed;
    int left;
};

// Each entry pairs a tool with its two bitmaps and its position on the palette row.
constexpr ToolLook kTools[] = {
    {Tool::Pointer, L"ARROW_RAISED", L"ARROW_PRESSED", kToolLefts[0]},
    {Tool::Button, L"BUTTON_RAISED", L"BUTTON_PRESSED", kToolLefts[1]},
    {Tool::Label, L"LETTER_RAISED", L"LETTER_PRESSED", kToolLefts[2]},
    {Tool::Picture, L"LANDSCAPE_RAISED", L"LANDSCAPE_PRESSED", kToolLefts[3]},
};

}  // namespace

ToolImage::ToolImage(HWND parent, int left, int top, HBITMAP raised, HBITMAP pressed,
                     std::function<void()> clicked)
    : raised_(raised), pressed_(pressed), clicked_(std::move(clicked)) {
    Create(kToolClass, WS_CHILD | WS_VISIBLE, 0, L"", left, top, kToolSide, kToolSide, parent);
}

void ToolImage::ShowChosen(bool chosen) {
    chosen_ = chosen;
    // Clearing the pending press stops a release from firing a click after the look has changed.
    left_pressed_ = false;
    ::InvalidateRect(handle(), nullptr, FALSE);
}

LRESULT ToolImage::Handle(UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_PAINT:
            return PaintWith([this](HDC dc) { DrawArt(dc, chosen_ ? pressed_ : raised_, 0, 0); });
        case WM_LBUTTONDOWN:
            // The chosen image ignores presses, so clicking the current tool does nothing.
            if (!chosen_) {
                left_pressed_ = true;
                ::SetCapture(handle());
            }
            return 0;
        case WM_LBUTTONUP: {
            if (!left_pressed_) return 0;
            left_pressed_ = false;
            ::ReleaseCapture();
            RECT client;
            ::GetClientRect(handle(), &client);
            const POINT point{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
            // A release outside the image cancels the click, which lets the user drag off to back
            // out.
            if (::PtInRect(&client, point) && clicked_) clicked_();
            return 0;
        }
        case WM_CAPTURECHANGED:
            // Losing capture cancels a pending press. The ReleaseCapture above also sends this
            // message, which is harmless because the flag is already clear.
            left_pressed_ = false;
            return 0;
        default:
            return Default(message, w, l);
    }
}

ToolPalette::ToolPalette(HWND parent, std::function<void(Tool)> clicked) {
    for (const ToolLook& look : kTools) {
        tools_[static_cast<int>(look.tool)] = std::make_unique<ToolImage>(
            parent, look.left, kToolTop, ArtBitmap(look.raised), ArtBitmap(look.pressed),
            [clicked, tool = look.tool] { clicked(tool); });
    }
    // The palette starts with the pointer tool shown as chosen.
    ShowChosen(Tool::Pointer);
}

void ToolPalette::ShowChosen(Tool tool) {
    chosen_ = tool;
    for (int i = 0; i < static_cast<int>(tools_.size()); ++i) {
        // An image shows pressed only when its index equals the tool's value.
        tools_[i]->ShowChosen(i == static_cast<int>(tool));
    }
}

}  // namespace quom
