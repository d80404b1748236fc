/*
 * Ties a Win32 window to a C++ object through the window's user data, which Procedure reads on
 * every message to call the object's Receive. Make binds the object from the window's creation on,
 * and Bind binds a window made elsewhere. WM_NCDESTROY, DestroyUnheard and the destructor unlink
 * the two before the object can outlive its window or the window its object.
 */
#include "windows/shared/window_base.h"

namespace quom {

WindowBase::~WindowBase() {
    DestroyUnheard();
}

LRESULT CALLBACK WindowBase::Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_NCCREATE) {
        // lpCreateParams is the `this` that Make passed to CreateWindowExW, so this is where the
        // object first learns its window.
        auto* maker = static_cast<WindowBase*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
        if (maker != nullptr) {
            ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(maker));
            maker->window_ = window;
        }
    }
    auto* self = reinterpret_cast<WindowBase*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    // Messages sent before WM_NCCREATE, or to a window never bound, find no object and get the
    // default handling.
    if (self == nullptr) return ::DefWindowProcW(window, message, w, l);
    // Unlinking on the last message keeps a later call from reaching an object that may already be
    // gone, and leaves handle() null. Receive never sees WM_NCDESTROY.
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->window_ = nullptr;
        return ::DefWindowProcW(window, message, w, l);
    }
    return self->Receive(message, w, l);
}

HWND WindowBase::Make(DWORD ex_style, const wchar_t* class_name, const wchar_t* title, DWORD style,
                      int x, int y, int width, int height, HWND parent, HINSTANCE instance) {
    return ::CreateWindowExW(ex_style, class_name, title, style, x, y, width, height, parent,
                             nullptr, instance, this);
}

void WindowBase::Bind(HWND window) {
    // User data is set before the procedure is swapped, so the first message through Procedure
    // already finds the object.
    window_ = window;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Procedure));
}

void WindowBase::DestroyUnheard() {
    if (window_ == nullptr) return;
    const HWND window = window_;
    // The link is cleared before DestroyWindow, so the destruction messages reach DefWindowProc
    // through Procedure, not Receive. From ~WindowBase the derived object is already destroyed, so
    // a virtual call would fail.
    window_ = nullptr;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    ::DestroyWindow(window);
}

}  // namespace quom
