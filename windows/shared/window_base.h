// A Win32 window handled by a C++ object. The window procedure finds the object through
// the window's user data and hands it every message but the last (WM_NCDESTROY), after
// which the object holds no window.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace quom {

class WindowBase {
  public:
    WindowBase(const WindowBase&) = delete;
    WindowBase& operator=(const WindowBase&) = delete;

    // The window; nullptr before it is made and once it is gone.
    HWND handle() const { return window_; }

  protected:
    WindowBase() = default;
    // A window still there is destroyed unheard (see DestroyUnheard).
    virtual ~WindowBase();

    // The procedure of a window class whose windows Make makes.
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l);
    // Makes a window of such a class, bound to this object from its first message
    // (WM_NCCREATE) on, so that it hears its own creation; nullptr when the system
    // refused.
    HWND Make(DWORD ex_style, const wchar_t* class_name, const wchar_t* title, DWORD style, int x,
              int y, int width, int height, HWND parent, HINSTANCE instance);
    // Binds a window made with another procedure: its messages come here from now on.
    void Bind(HWND window);
    // Destroys the window without telling the object: the messages of its destruction
    // go to the system's default procedure.
    void DestroyUnheard();

    // One message of the window.
    virtual LRESULT Receive(UINT message, WPARAM w, LPARAM l) = 0;

  private:
    HWND window_ = nullptr;
};

}  // namespace quom
