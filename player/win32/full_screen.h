// A window taken to the whole of its monitor without its frame, and given back to the
// place and style it had.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace quom {

class FullScreen {
  public:
    bool on() const { return on_; }
    // Covers the monitor the window is on (most of it), borderless and on top of the
    // others.
    void Enter(HWND window);
    // Back to the style and the place the window had before Enter.
    void Leave(HWND window);

  private:
    bool on_ = false;
    LONG_PTR style_ = 0;
    RECT place_{};
};

}  // namespace quom
