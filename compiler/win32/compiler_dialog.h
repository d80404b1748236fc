// comp.exe's window on Windows, a dialog from the resource script: the person picks
// the folder of pages, the first page, the package's texts and the file; Check lists
// what the pages need; Build checks again and writes the file, with a progress bar.
// Texts, lists and rules come from the compiler library, as in the Linux window.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <filesystem>
#include <vector>

#include "compiler/compile_package.h"
#include "compiler/compile_targets.h"
#include "compiler/start_place.h"

namespace quom {

class CompilerDialog {
  public:
    CompilerDialog(const CompileOptions& defaults, const PersonPlaces& places,
                   const std::filesystem::path& start_folder, std::vector<CompileTarget> targets);
    CompilerDialog(const CompilerDialog&) = delete;
    CompilerDialog& operator=(const CompilerDialog&) = delete;

    // Starts at what memory_file remembers (StartingValues), and remembers there what
    // each build is made of. Called before Run.
    void StartFrom(const std::filesystem::path& memory_file);

    // Shows the dialog until it is closed.
    void Run(HINSTANCE instance);

  private:
    static INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM w, LPARAM l);
    void Initialise();
    void Command(int id, int code);

    void PickFolder();
    void PickOutput();
    void FolderChanged();
    void TargetChanged();
    void ShowTargetTexts();
    const CompileTarget& Target() const;
    CompileOptions Options() const;
    bool Check();
    void Build();
    void ShowProgress(const BuildProgress& progress);
    void Report(const std::string& text);
    int Box(const std::string& text, UINT type) const;

    std::string Text(int id) const;
    void SetText(int id, const std::string& text);

    CompileOptions defaults_;
    PersonPlaces places_;
    std::filesystem::path start_folder_;
    std::filesystem::path memory_file_;
    std::vector<CompileTarget> targets_;
    HWND dialog_ = nullptr;
    std::string report_;         // what the list of what the pages need says
    std::string listed_folder_;  // the folder whose pages the first-page list holds
    bool building_ = false;
};

}  // namespace quom
