// The Windows player's window: the shown page drawn as its whole client area, sized to
// the page, by the GDI drawing of a page the Windows programs share (pageview/win32),
// and the core's host. F11 takes it to full screen and back, Escape leaves full screen;
// there the page is scaled to fit, centred on black. The window itself keeps its fixed
// frame (a sizing frame and a maximize box would change how it looks at the page's
// size), so full screen is the one way to enlarge the page. Tab and
// Shift+Tab move a focus frame through the items the keyboard reaches, Enter and Space
// run the focused item's action; screen readers read the items (page_accessible.h).
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <map>
#include <memory>
#include <vector>

#include "editor/page/page.h"
#include "pageview/win32/page_drawing.h"
#include "player/core/action_runner.h"
#include "player/core/file_system.h"
#include "player/core/player_host.h"
#include "player/win32/full_screen.h"
#include "player/win32/page_accessible.h"
#include "windows/shared/window_base.h"

namespace quom {

class PageWindow final : public PlayerHost, public WindowBase, private AccessibleSource {
  public:
    PageWindow();
    ~PageWindow() override;
    PageWindow(const PageWindow&) = delete;
    PageWindow& operator=(const PageWindow&) = delete;

    // Makes the (hidden) window; false when the system refused.
    bool Create(HINSTANCE instance);
    // The runner over devices; before the first page is shown.
    void Attach(Devices devices);
    // Full screen on the window's monitor, or back to the window at the page's size.
    void SetFullScreen(bool on);
    ActionRunner& runner() { return *runner_; }

    // PlayerHost
    std::filesystem::path PageFolder() const override { return page_folder_; }
    Answer ShowPage(const std::filesystem::path& file) override;
    void ShowMessage(std::string_view page_text, std::function<void()> closed) override;
    void ShowFailure(const std::string& text, std::function<void()> closed) override;
    Answer Minimize() override;
    void Beep() override;
    void Exit() override;
    void After(int ms, std::function<void()> then) override;
    Answer Open(const std::filesystem::path& file, const std::filesystem::path& folder) override;
    Answer StartProgram(const std::filesystem::path& program,
                        const std::vector<std::string>& arguments,
                        const std::filesystem::path& folder) override;

  private:
    LRESULT Receive(UINT message, WPARAM w, LPARAM l) override;
    void Paint();
    // The left button down and up at a point of the client area.
    void ButtonDown(POINT point);
    void ButtonUp(POINT point);
    void ShowCursorShape() const;
    void TimerFired(UINT_PTR id);
    // Where the page lies in the client area now.
    PageFit Fit() const;
    // The item under a point of the client area.
    const PageItem* ItemAt(POINT point) const;
    void Box(std::wstring text, UINT icon, std::function<void()> closed);
    // The window sized to show the page at its size.
    void SizeToPage();
    // A key pressed in the window (repeated: held down); whether it was the player's.
    bool Key(WPARAM key, bool repeated);
    // Tab's step: forward or back through the focus order, round at the ends.
    void MoveFocus(bool back);
    // Runs item's action as a click on it does.
    void Press(const PageItem& item);

    // AccessibleSource
    HWND AccessibleWindow() const override { return handle(); }
    std::vector<AccessibleItem> AccessibleItems() const override;
    int FocusedChild() const override;
    void PressChild(int child) override;

    SystemFileSystem files_;
    std::unique_ptr<ActionRunner> runner_;
    std::unique_ptr<Page> page_;
    std::unique_ptr<PageDrawing> drawing_;  // of page_
    std::filesystem::path page_folder_;
    const PageItem* pressed_ = nullptr;
    std::vector<const PageItem*> focus_order_;  // of page_
    int focus_ = -1;                            // in focus_order_, -1: no item
    std::vector<const PageItem*> reading_;      // every shown item, in reading order
    unsigned pages_shown_ = 0;                  // tells one page's time from the next's
    FullScreen full_screen_;
    PageAccessibility accessibility_{*this};
    std::map<UINT_PTR, std::function<void()>> timers_;
    UINT_PTR next_timer_ = 100;
};

}  // namespace quom
