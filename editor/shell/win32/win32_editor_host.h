// The Win32 front end as the editor's core sees it: the five windows mirror what the
// core shows them, the refresh timer is TForm1's Timer1, programs start through
// CreateProcess, and every question is one of the system's dialogs or the editor's own.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "editor/shell/editor_host.h"

namespace quom {

class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm5;

class Win32EditorHost final : public EditorHost {
  public:
    struct Windows {
        TForm1* form1 = nullptr;
        TForm2* form2 = nullptr;
        TForm3* form3 = nullptr;
        TForm4* form4 = nullptr;
        TForm5* form5 = nullptr;
    };
    // The windows it shows the core in; until then, and once they are gone, it shows
    // nothing.
    void Attach(const Windows& windows) { windows_ = windows; }

    void ShowItem(const PageItem& item) override;
    void ShowPage(const Page& page) override;
    void ShowPageSize(const Page& page) override;
    void ShowPanel(const PropertyPanel& panel, unsigned fields) override;
    void ShowTool(Tool tool) override;
    void ShowIdKind(std::string_view prefix) override;
    void ShowSizeSample(const SizeSample& sample) override;
    void ShowEventLines(const std::vector<std::string>& lines) override;
    void AppendEventLine(const std::string& line) override;

    void StartRefreshTimer(int ms) override;
    void StopRefreshTimer() override;

    std::filesystem::path ProgramFile() const override;
    bool StartProgram(const std::string& program,
                      const std::filesystem::path& program_folder) override;
    void EndProgram() override;

    void ShowMessage(const std::string& text) override;
    void ShowError(const std::string& text) override;
    Answer Confirm(const std::string& text) override;
    std::optional<std::filesystem::path> ChooseFileToOpen(const FileDialogSetup& setup) override;
    std::optional<std::filesystem::path> ChooseFileToSave(const FileDialogSetup& setup) override;
    std::string InputBox(std::string_view caption, std::string_view prompt,
                         std::string_view default_text) override;
    std::optional<Colour> ChooseColour(Colour initial) override;
    void ShowModal(EditorWindow window) override;
    void CloseModal(EditorWindow window) override;
    void ShowAbout() override;

  private:
    HWND Owner() const;

    Windows windows_;
};

}  // namespace quom
