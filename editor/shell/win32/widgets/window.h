// The editor's Win32 windows: one C++ object per window, whose member function handles
// its messages. Every message runs through RunHandler, the one place where an error
// thrown while a window handles a message ends: the program reports it with the
// editor's general error handler, and no exception leaves a window procedure.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <functional>
#include <string>

#include "windows/shared/window_base.h"

namespace quom {

// What becomes of an error thrown inside a handler; called inside the catch block. The
// program sets it to the editor's general error handler; until then the error is
// dropped.
void SetHandlerErrorReport(std::function<void()> report);

// Runs handler; an exception it throws is reported as above and ends here.
void RunHandler(const std::function<void()>& handler) noexcept;

// How a window class looks before the window paints: its cursor and background.
struct WindowClass {
    const wchar_t* name;
    LPCWSTR cursor = MAKEINTRESOURCEW(32512);  // IDC_ARROW
    // A system colour index + 1, or 0 for a window that paints all of itself.
    int background = COLOR_BTNFACE + 1;
    // Painted whole again whenever its size changes.
    bool redraw_on_size = false;
};

class Window : public WindowBase {
  protected:
    // Creates the window, registering its class the first time.
    void Create(const WindowClass& type, DWORD style, DWORD ex_style, const std::wstring& title,
                int x, int y, int width, int height, HWND parent);
    // Handles one message; the default is the system's.
    virtual LRESULT Handle(UINT message, WPARAM w, LPARAM l);
    LRESULT Default(UINT message, WPARAM w, LPARAM l) {
        return ::DefWindowProcW(handle(), message, w, l);
    }
    // Answers WM_PAINT: paint draws into the window's paint context.
    LRESULT PaintWith(const std::function<void(HDC)>& paint);

  private:
    LRESULT Receive(UINT message, WPARAM w, LPARAM l) final;
};

// The program's instance.
HINSTANCE ProgramInstance();

// A window placed so that its client area is width x height at (left, top) of its
// parent's client area (a child) or of the screen.
void PlaceClientArea(HWND window, int left, int top, int width, int height);

// A top-level window moved to the centre of the screen's work area.
void CentreOnScreen(HWND window);

}  // namespace quom
