/*
 * Carries the editor core's calls over to the Win32 windows and dialogs. Each Show, timer and
 * modal call goes to one of the attached forms and does nothing while that form's pointer is null,
 * so calls made before Attach, or after a window is gone, are dropped. Every question (message,
 * confirmation, file, input, colour) comes up over Owner(), which hands the main window's handle
 * to QuestionOwner. Texts from the core are UTF-8 or page text and are turned into UTF-16 here;
 * the input box's answer is turned back into page text.
 */
#include "editor/shell/win32/win32_editor_host.h"

#include <system_error>

#include "editor/actions/win32/tform5.h"
#include "editor/shell/win32/tform1.h"
#include "editor/shell/win32/tform2.h"
#include "editor/shell/win32/tform3.h"
#include "editor/shell/win32/tform4.h"
#include "editor/shell/win32/widgets/page_text_win32.h"
#include "editor/shell/win32/win32_dialogs.h"
#include "windows/shared/program_file.h"

namespace quom {

namespace {

namespace fs = std::filesystem;

// The check never throws: a path that cannot be checked, or one that is missing, counts as no
// file, so StartProgram simply moves on to the next folder.
bool IsFile(const fs::path& file) {
    std::error_code error;
    return fs::is_regular_file(file, error);
}

// Starts a program file without arguments in the current folder, its first window shown
// as normal.
bool Start(const std::wstring& application, const std::wstring& command_line) {
    // CreateProcessW may write into its command line, so it gets a modifiable copy rather than the
    // caller's string.
    std::wstring line = command_line;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION started{};
    // With an empty application, the system takes the program from the command line's first token
    // and searches for it; with a name given, that exact file runs.
    if (!::CreateProcessW(application.empty() ? nullptr : application.c_str(), line.data(), nullptr,
                          nullptr, FALSE, 0, nullptr, nullptr, &startup, &started)) {
        return false;
    }
    // The editor keeps nothing of the program it started.
    ::CloseHandle(started.hThread);
    ::CloseHandle(started.hProcess);
    return true;
}

}  // namespace

// Without form1, the main window handed to QuestionOwner is a null handle.
HWND Win32EditorHost::Owner() const {
    return QuestionOwner(windows_.form1 != nullptr ? windows_.form1->handle() : nullptr);
}

// The Show methods each forward to one form; the Page arguments are not passed on, since
// MirrorPage and MirrorPageSize take none.
void Win32EditorHost::ShowItem(const PageItem& item) {
    if (windows_.form1 != nullptr) windows_.form1->MirrorItem(item);
}

void Win32EditorHost::ShowPage(const Page&) {
    if (windows_.form1 != nullptr) windows_.form1->MirrorPage();
}

void Win32EditorHost::ShowPageSize(const Page&) {
    if (windows_.form1 != nullptr) windows_.form1->MirrorPageSize();
}

void Win32EditorHost::ShowPanel(const PropertyPanel& panel, unsigned fields) {
    if (windows_.form1 != nullptr) windows_.form1->MirrorPanel(panel, fields);
}

void Win32EditorHost::ShowTool(Tool tool) {
    if (windows_.form1 != nullptr) windows_.form1->MirrorTool(tool);
}

void Win32EditorHost::ShowIdKind(std::string_view prefix) {
    if (windows_.form2 != nullptr) windows_.form2->SetKindPrefix(prefix);
}

void Win32EditorHost::ShowSizeSample(const SizeSample& sample) {
    if (windows_.form4 != nullptr) windows_.form4->ShowSample(sample);
}

void Win32EditorHost::ShowEventLines(const std::vector<std::string>& lines) {
    if (windows_.form5 != nullptr) windows_.form5->ShowLines(lines);
}

void Win32EditorHost::AppendEventLine(const std::string& line) {
    if (windows_.form5 != nullptr) windows_.form5->AppendLine(line);
}

// The refresh timer is form1's Timer1, so without the main window attached no refresh runs.
void Win32EditorHost::StartRefreshTimer(int ms) {
    if (windows_.form1 != nullptr) windows_.form1->StartTimer1(ms);
}

void Win32EditorHost::StopRefreshTimer() {
    if (windows_.form1 != nullptr) windows_.form1->StopTimer1();
}

fs::path Win32EditorHost::ProgramFile() const {
    return RunningProgramFile();
}

// As the system looks for a bare name: the editor's own folder first, then the current
// folder, then the system folders and the search path.
bool Win32EditorHost::StartProgram(const std::string& program, const fs::path& program_folder) {
    // The program name comes in as UTF-8 and becomes a wide path so that it can be joined onto
    // each folder.
    const fs::path name = WideFromUtf8(program);
    std::error_code error;
    // A failing current_path leaves an empty path, which the loop skips just like an empty program
    // folder.
    const fs::path current_folder = fs::current_path(error);
    for (const fs::path& folder : {program_folder, current_folder}) {
        if (folder.empty()) continue;
        const fs::path candidate = folder / name;
        if (IsFile(candidate)) {
            // A found file runs by its full path and is also quoted as the command line, so a
            // folder containing blanks stays one argument.
            return Start(candidate.wstring(), L"\"" + candidate.wstring() + L"\"");
        }
    }
    // The name was found in neither folder, so the bare name alone goes as the command line and
    // the system's own search decides.
    return Start({}, name.wstring());
}

void Win32EditorHost::EndProgram() {
    // Once the current event is over: the main window closes, and with it the program.
    if (windows_.form1 != nullptr) ::PostMessageW(windows_.form1->handle(), WM_CLOSE, 0, 0);
}

// ShowMessage passes no icon flag and ShowError passes the error icon; both go over the same owner
// as every other question.
void Win32EditorHost::ShowMessage(const std::string& text) {
    MessageBoxOf(Owner(), WideFromUtf8(text), 0);
}

void Win32EditorHost::ShowError(const std::string& text) {
    MessageBoxOf(Owner(), WideFromUtf8(text), MB_ICONERROR);
}

Answer Win32EditorHost::Confirm(const std::string& text) {
    return ConfirmBox(Owner(), WideFromUtf8(text));
}

std::optional<fs::path> Win32EditorHost::ChooseFileToOpen(const FileDialogSetup& setup) {
    return ChooseFile(Owner(), setup, false);
}

std::optional<fs::path> Win32EditorHost::ChooseFileToSave(const FileDialogSetup& setup) {
    return ChooseFile(Owner(), setup, true);
}

std::string Win32EditorHost::InputBox(std::string_view caption, std::string_view prompt,
                                      std::string_view default_text) {
    // Page text has its own conversion both ways, unlike the UTF-8 of the messages; on Cancel,
    // default_text comes back after a round trip through it.
    return PageTextFromWide(InputBoxOf(Owner(), WideFromPageText(caption), WideFromPageText(prompt),
                                       WideFromPageText(default_text)));
}

std::optional<Colour> Win32EditorHost::ChooseColour(Colour initial) {
    return ChooseColourOf(Owner(), initial);
}

// Each EditorWindow value maps to one form's modal run; an unattached form, or a value outside the
// three cases, does nothing.
void Win32EditorHost::ShowModal(EditorWindow window) {
    switch (window) {
        case EditorWindow::IdDialog:
            if (windows_.form2 != nullptr) windows_.form2->RunModal();
            break;
        case EditorWindow::SizeDialog:
            if (windows_.form4 != nullptr) windows_.form4->RunModal();
            break;
        case EditorWindow::EventEditor:
            if (windows_.form5 != nullptr) windows_.form5->RunModal();
            break;
    }
}

// The mapping here must match the one in ShowModal, so that each close ends the modal run of the
// same form.
void Win32EditorHost::CloseModal(EditorWindow window) {
    switch (window) {
        case EditorWindow::IdDialog:
            if (windows_.form2 != nullptr) windows_.form2->EndModal();
            break;
        case EditorWindow::SizeDialog:
            if (windows_.form4 != nullptr) windows_.form4->EndModal();
            break;
        case EditorWindow::EventEditor:
            if (windows_.form5 != nullptr) windows_.form5->EndModal();
            break;
    }
}

// form3 has no EditorWindow case; it is shown through this method.
void Win32EditorHost::ShowAbout() {
    if (windows_.form3 != nullptr) windows_.form3->RunModal();
}

}  // namespace quom
