// The setup's window on Windows: where the kit goes (shown before anything is written,
// and changeable), Install, Uninstall when an install is there, and what came of it.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <filesystem>
#include <string>

#include "setup/setup_core.h"
#include "setup/win32/windows_places.h"
#include "windows/shared/window_base.h"

namespace quom::setup {

class SetupWindow final : private WindowBase {
  public:
    SetupWindow(const WindowsPlaces& places, const std::filesystem::path& source);
    bool Create(HINSTANCE instance, int show);
    int Run();

    // Asks, then removes the install in target; shows what came of it. The uninstall
    // shortcut's and the registry entry's road, without the window.
    static int UninstallAsked(const WindowsPlaces& places, const std::filesystem::path& target);

  private:
    LRESULT Receive(UINT message, WPARAM w, LPARAM l) override;
    void Build();
    void Command(int id);
    std::filesystem::path Target() const;
    void Change();
    void DoInstall();
    void DoUninstall();
    void StartEditor();
    void Show(const Result& result);
    void Refresh();

    WindowsPlaces places_;
    std::filesystem::path source_;
    HWND target_ = nullptr;
    HWND message_ = nullptr;
    HWND uninstall_ = nullptr;
    HWND start_ = nullptr;
    HFONT font_ = nullptr;
};

}  // namespace quom::setup
