// The Qt front end as the editor's core sees it: the five windows mirror what the core
// shows them, the refresh timer is TForm1's Timer1, programs start through QProcess,
// and every question goes through the dialog layer (Qt's dialogs in the program, a
// script in tests).
#pragma once

#include <filesystem>
#include <functional>

#include "editor/shell/editor_host.h"
#include "editor/shell/qt/dialogs.h"

namespace quom {

class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm5;

// Where the running program's file comes from: the program itself, or a test's folder.
using ProgramFileSource = std::function<std::filesystem::path()>;

// The file of the running program, as Qt knows it.
std::filesystem::path RunningProgramFile();

class QtEditorHost final : public EditorHost {
  public:
    QtEditorHost(Dialogs& dialogs, ProgramFileSource program_file);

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
    QDialog* Window(EditorWindow window) const;

    Dialogs& dialogs_;
    ProgramFileSource program_file_;
    Windows windows_;
};

}  // namespace quom
