// help.exe's window on Windows: the manual's contents and a search on the left, the
// page drawn as a document on the right (headings, lists, links that are followed in
// the window), with back and forward, and a button that opens the page in the person's
// browser. The manual is the same files as on Linux,
// read by the shared manual index.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "help/manual_index.h"
#include "help/win32/rich_page.h"
#include "windows/shared/window_base.h"

namespace quom {

class HelpWindow final : private WindowBase {
  public:
    explicit HelpWindow(std::filesystem::path manual_folder);

    // Makes the window; false when it cannot be made.
    bool Create(HINSTANCE instance, int show);
    // Runs the window until it is closed.
    int Run();

  private:
    LRESULT Receive(UINT message, WPARAM w, LPARAM l) override;
    void MakeControls();
    void Layout(int width, int height);
    void Command(int id, int code);

    // Shows a page of the manual by file name, with the first place of word selected
    // when one is given; remembered for Back unless it comes from Back or Forward.
    void Show(const std::string& file, const std::string& word = {}, bool remember = true);
    // Follows a link of the page shown: another page, a place in one, or a site.
    void Follow(const std::string& target);
    // For the window's test (QUOM_HELP_REPORT names a file): the page shown, how its
    // first heading and its body are drawn, and where on the screen a link to another
    // page lies.
    void Report(const std::string& file) const;
    void Search();
    void OpenInBrowser();
    void UpdateButtons();

    std::filesystem::path folder_;
    std::vector<ManualPage> manual_;
    std::vector<ManualHit> hits_;
    std::vector<std::string> history_;
    std::size_t at_ = 0;  // the page of history_ shown
    HFONT font_ = nullptr;
    bool rich_ = false;  // the page is a RichEdit control
    ManualDocument document_;
    RichPage page_;
};

}  // namespace quom
