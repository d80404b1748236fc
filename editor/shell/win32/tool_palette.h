// The tool palette: four tools in a row at the top of the left column. A tool shows
// its raised picture until it is chosen, then its pressed one; a click (the left button
// pressed and released over it) on a raised tool chooses it, and the tool that shows as
// chosen takes no click. Exactly one tool shows as chosen.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "editor/shell/editor_host.h"
#include "editor/shell/win32/widgets/window.h"

namespace quom {

class ToolImage final : public Window {
  public:
    ToolImage(HWND parent, int left, int top, HBITMAP raised, HBITMAP pressed,
              std::function<void()> clicked);

    void ShowChosen(bool chosen);

  protected:
    LRESULT Handle(UINT message, WPARAM w, LPARAM l) override;

  private:
    HBITMAP raised_;
    HBITMAP pressed_;
    std::function<void()> clicked_;
    bool chosen_ = false;
    bool left_pressed_ = false;
};

class ToolPalette final {
  public:
    // clicked receives the raised tool clicked.
    ToolPalette(HWND parent, std::function<void(Tool)> clicked);

    void ShowChosen(Tool tool);
    Tool Chosen() const { return chosen_; }

  private:
    std::array<std::unique_ptr<ToolImage>, 4> tools_;
    Tool chosen_ = Tool::Pointer;
};

}  // namespace quom
