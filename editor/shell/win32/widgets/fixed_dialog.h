// The editor's own dialogs (the ID, About, size and event windows): created once at
// start and shown modally again and again. A fixed frame with only the close box,
// centred on the screen when shown; the close box (and Escape) closes it and applies
// nothing.
#pragma once

#include <string>

#include "editor/shell/win32/widgets/window.h"

namespace quom {

class FixedDialog : public Window {
  public:
    // class_name names the dialog's window class; owner is the main window.
    FixedDialog(const wchar_t* class_name, const std::wstring& caption, int client_width,
                int client_height, HWND owner, LPCWSTR cursor = MAKEINTRESOURCEW(32512));

    // Shows the dialog over its owner, which takes no input meanwhile, and returns once
    // it has closed (by EndModal or its close box). Messages of every window are
    // handled meanwhile, so timers and painting go on.
    void RunModal();
    // Closes the dialog; nothing happens when it is not open.
    void EndModal();
    bool open() const { return open_; }

  protected:
    LRESULT Handle(UINT message, WPARAM w, LPARAM l) override;
    // Paints what the dialog draws itself (frames, rules) over its background.
    virtual void Paint(HDC) {}

  private:
    HWND owner_;
    bool open_ = false;
};

}  // namespace quom
