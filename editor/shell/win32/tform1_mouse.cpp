// The mouse on the main window, the design surface and its items, handed to the core
// with what lies under the pointer. Where each event goes (a held pointer, the release
// to the press's target, a click on an item) is the core's rule; the window that took
// a press holds the pointer until every button is up, so that the release and the
// moves meanwhile reach the core wherever the pointer is.
#include <windowsx.h>

#include "editor/shell/editor_geometry.h"
#include "editor/shell/win32/tform1.h"

namespace quom {

namespace {

using main_window::kLeftColumnWidth;
using main_window::kToolbarHeight;

unsigned ButtonBits(WPARAM keys) {
    unsigned bits = 0;
    if (keys & MK_LBUTTON) bits |= kLeftButton;
    if (keys & MK_RBUTTON) bits |= kRightButton;
    if (keys & MK_MBUTTON) bits |= kMiddleButton;
    if (keys & (MK_XBUTTON1 | MK_XBUTTON2)) bits |= kOtherButton;
    return bits;
}

// The button a press or release is of; 0 for a move.
unsigned ButtonOf(UINT message) {
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
            return kLeftButton;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
            return kRightButton;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
            return kMiddleButton;
        case WM_XBUTTONDOWN:
        case WM_XBUTTONUP:
            return kOtherButton;
        default:
            return 0;
    }
}

MouseEvent::Kind KindOf(UINT message) {
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_XBUTTONDOWN:
            return MouseEvent::Kind::Press;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
        case WM_XBUTTONUP:
            return MouseEvent::Kind::Release;
        default:
            return MouseEvent::Kind::Move;
    }
}

}  // namespace

// The regions as the window lays them out: the toolbar across the top, the left column
// (palette, property panel and their background) below it, the design surface with its
// items, and the bare background around the surface.
PointerPlace TForm1::PlaceAt(POINT point) const {
    RECT client;
    ::GetClientRect(handle(), &client);
    if (!::PtInRect(&client, point)) return {};
    if (point.y < kToolbarHeight || point.x < kLeftColumnWidth) return {};
    RECT surface;
    ::GetWindowRect(panel1_->handle(), &surface);
    ::MapWindowPoints(nullptr, handle(), reinterpret_cast<POINT*>(&surface), 2);
    if (::PtInRect(&surface, point)) {
        const POINT on_surface{point.x - surface.left, point.y - surface.top};
        if (std::optional<std::string> item = panel1_->ItemAt(on_surface)) {
            return {PointerPlace::Kind::Item, *item};
        }
        return {PointerPlace::Kind::Surface, {}};
    }
    return {PointerPlace::Kind::Background, {}};
}

bool TForm1::OverBackground() const {
    POINT point;
    ::GetCursorPos(&point);
    ::ScreenToClient(handle(), &point);
    return PlaceAt(point).kind == PointerPlace::Kind::Background;
}

// A press goes to what was pressed; every other event to what lies under the pointer.
void TForm1::Mouse(HWND from, UINT message, WPARAM w, LPARAM l, const PointerPlace& pressed) {
    POINT point{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
    ::MapWindowPoints(from, handle(), &point, 1);
    const MouseEvent::Kind kind = KindOf(message);
    const unsigned held = ButtonBits(GET_KEYSTATE_WPARAM(w));
    if (kind == MouseEvent::Kind::Press && ::GetCapture() != from) ::SetCapture(from);
    if (kind == MouseEvent::Kind::Release && held == 0) ::ReleaseCapture();
    core_.Mouse({kind, ButtonOf(message), held, point.x, point.y,
                 kind == MouseEvent::Kind::Press ? pressed : PlaceAt(point)});
}

}  // namespace quom
