// help.exe's window on Windows: the manual's contents and a search on the left, the
// page shown as plain text on the right, with back and forward, and a button that
// opens the page in the person's browser. The manual is the same files as on Linux,
// read by the shared manual index.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "manual_index.h"

namespace quom {

class HelpWindow {
  public:
    explicit HelpWindow(std::filesystem::path manual_folder);
    HelpWindow(const HelpWindow&) = delete;
    HelpWindow& operator=(const HelpWindow&) = delete;

    // Makes the window; false when it cannot be made.
    bool Create(HINSTANCE instance, int show);
    // Runs the window until it is closed.
    int Run();

  private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM w, LPARAM l);
    LRESULT Handle(UINT message, WPARAM w, LPARAM l);
    void MakeControls();
    void Layout(int width, int height);
    void Command(int id, int code);

    // Shows a page of the manual by file name, with the first place of word selected
    // when one is given; remembered for Back unless it comes from Back or Forward.
    void Show(const std::string& file, const std::string& word = {}, bool remember = true);
    void Search();
    void OpenInBrowser();
    void UpdateButtons();

    std::filesystem::path folder_;
    std::vector<ManualPage> manual_;
    std::vector<ManualHit> hits_;
    std::vector<std::string> history_;
    std::size_t at_ = 0;  // the page of history_ shown
    HWND window_ = nullptr;
    HFONT font_ = nullptr;
};

}  // namespace quom
