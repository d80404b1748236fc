/*
 * Enter saves the window's style and screen rectangle, then makes it a frameless popup covering
 * its monitor; Leave puts both back, and on_ keeps either from acting twice in a row.
 */
#include "player/win32/full_screen.h"

namespace quom {

void FullScreen::Enter(HWND window) {
    if (on_) return;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    // If the monitor cannot be read, the window is left as it was and on_ stays false.
    if (!::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) return;
    style_ = ::GetWindowLongPtrW(window, GWL_STYLE);
    ::GetWindowRect(window, &place_);
    on_ = true;
    ::SetWindowLongPtrW(window, GWL_STYLE,
                        (style_ & ~static_cast<LONG_PTR>(WS_OVERLAPPEDWINDOW)) | WS_POPUP);
    const RECT& screen = monitor.rcMonitor;
    ::SetWindowPos(window, HWND_TOP, screen.left, screen.top, screen.right - screen.left,
                   screen.bottom - screen.top, SWP_FRAMECHANGED | SWP_SHOWWINDOW);
}

void FullScreen::Leave(HWND window) {
    if (!on_) return;
    on_ = false;
    ::SetWindowLongPtrW(window, GWL_STYLE, style_);
    ::SetWindowPos(window, nullptr, place_.left, place_.top, place_.right - place_.left,
                   place_.bottom - place_.top, SWP_FRAMECHANGED | SWP_NOZORDER | SWP_SHOWWINDOW);
}

}  // namespace quom
