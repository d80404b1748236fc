// The action chooser: a drop-down combo box (an editable field with a list) of the
// action table's 22 entries, as the main window's "On Click:" row and the event editor
// both show it, empty at first. Choosing an entry, also the one already shown, reports
// it once the list has closed. Typing never adds an entry, and the mouse wheel over the
// closed chooser changes nothing: the system would step through the entries and report
// each as chosen, composing every entry passed.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

namespace quom {

// The message a chooser posts to its parent when an entry has been chosen: wParam is
// the chooser's control ID, lParam the entry's index. The parent hands it to Chosen.
inline constexpr UINT kActionChosenMessage = WM_APP + 0x51;

class ActionChooser {
  public:
    // entry receives the chosen entry's text (code page 1252).
    ActionChooser(HWND parent, int id, int left, int top, int width, int height,
                  std::function<void(std::string_view entry)> chosen);
    ActionChooser(const ActionChooser&) = delete;
    ActionChooser& operator=(const ActionChooser&) = delete;

    HWND handle() const { return combo_; }
    int id() const { return id_; }

    // A WM_COMMAND notification of the chooser (its control ID in LOWORD(w)); false
    // when the message is not the chooser's. Typed text calls typed, when given.
    bool Command(WPARAM w, const std::function<void()>& typed = {});
    // kActionChosenMessage for this chooser.
    void Chosen(LPARAM index);

  private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l);

    HWND combo_;
    int id_;
    std::function<void(std::string_view)> chosen_;
    WNDPROC system_procedure_ = nullptr;
};

}  // namespace quom
