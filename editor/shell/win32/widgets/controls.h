// The editor's own controls: speed buttons (raised, with a glyph and a caption, never
// taking the keyboard focus), picture buttons (a raised picture over a pressed one) and
// the system's static texts in the window font.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "editor/shell/win32/widgets/window.h"

namespace quom {

// A raised push button that never takes the keyboard focus: pressing the left button
// shows it pressed while the pointer stays over it; releasing over it is a click. Its
// caption may hold "&" before the letter that Alt presses, shown underlined.
class SpeedButton final : public Window {
  public:
    SpeedButton(HWND parent, const std::wstring& caption, int left, int top, int width, int height,
                HFONT font, HICON glyph, std::function<void()> clicked);

  protected:
    LRESULT Handle(UINT message, WPARAM w, LPARAM l) override;

  private:
    void Paint(HDC dc);
    bool PointerOver(LPARAM l) const;

    std::wstring caption_;
    HFONT font_;
    HICON glyph_;
    std::function<void()> clicked_;
    bool held_ = false;  // the left button went down on it and is still down
    bool down_ = false;  // shown pressed
};

// A push button drawn with two pictures: pressing any mouse button on it shows the
// pressed picture; releasing shows the raised one again, and a release over the button
// after a press on it is a click.
class PictureButton final : public Window {
  public:
    PictureButton(HWND parent, int left, int top, HBITMAP raised, HBITMAP pressed,
                  std::function<void()> clicked);

    bool pressed() const { return pressed_; }

  protected:
    LRESULT Handle(UINT message, WPARAM w, LPARAM l) override;

  private:
    HBITMAP raised_;
    HBITMAP pressed_bitmap_;
    std::function<void()> clicked_;
    bool pressed_ = false;
};

// The dialogs' OK picture button: the raised face with its green tick over the pressed
// one, 63 x 39 pixels.
inline constexpr int kOkButtonWidth = 63;
inline constexpr int kOkButtonHeight = 39;
std::unique_ptr<PictureButton> MakeOkButton(HWND parent, int left, int top,
                                            std::function<void()> clicked);

// A plain panel of the button face: its own presses go nowhere.
class Panel final : public Window {
  public:
    Panel(HWND parent, int left, int top, int width, int height);
};

// A static text, in the window font unless another is given, sized to its text unless
// a width is given; presses go through it to the window beneath. style adds SS_RIGHT
// and the like.
HWND MakeLabel(HWND parent, const std::wstring& text, int left, int top, int width = 0,
               DWORD style = 0, HFONT font = nullptr);

// The text of a window, and a new one.
std::wstring WindowText(HWND window);
void SetWindowTextOf(HWND window, const std::wstring& text);

}  // namespace quom
