// The Windows player's window: the shown page drawn as its whole client area, sized to
// the page, by the GDI drawing of a page the Windows programs share (pageview/win32),
// and the core's host.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <map>
#include <memory>
#include <vector>

#include "action_runner.h"
#include "file_system.h"
#include "page.h"
#include "page_drawing.h"
#include "player_host.h"

namespace quom {

class PageWindow final : public PlayerHost {
  public:
    PageWindow();
    ~PageWindow() override;
    PageWindow(const PageWindow&) = delete;
    PageWindow& operator=(const PageWindow&) = delete;

    // Makes the (hidden) window; false when the system refused.
    bool Create(HINSTANCE instance);
    // The runner over devices; before the first page is shown.
    void Attach(Devices devices);
    HWND handle() const { return window_; }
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
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l);
    LRESULT Handle(UINT message, WPARAM w, LPARAM l);
    const PageItem* ItemAt(POINT point) const;
    void Box(std::wstring text, UINT icon, std::function<void()> closed);

    HWND window_ = nullptr;
    SystemFileSystem files_;
    std::unique_ptr<ActionRunner> runner_;
    std::unique_ptr<Page> page_;
    std::unique_ptr<PageDrawing> drawing_;  // of page_
    std::filesystem::path page_folder_;
    const PageItem* pressed_ = nullptr;
    std::map<UINT_PTR, std::function<void()>> timers_;
    UINT_PTR next_timer_ = 100;
};

}  // namespace quom
