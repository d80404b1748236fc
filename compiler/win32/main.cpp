// comp.exe for Windows, the kit's compiler: a folder of pages into a Windows package.
// Without arguments it opens its window; with them it works on the command line, as on
// Linux, writing to the console it was started from or to its redirected output.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// After windows.h, which they need.
#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "compiler/comp_cli.h"
#include "compiler/start_place.h"
#include "compiler/web/web_target.h"
#include "compiler/win32/compiler_dialog.h"
#include "compiler/win32/console_stream.h"
#include "places/program_folder.h"
#include "windows/shared/program_file.h"
#include "windows/shared/system_library.h"
#include "windows/shared/win32_text.h"

namespace {

// The program's arguments, without its name, in UTF-8.
std::vector<std::string> Arguments() {
    int count = 0;
    LPWSTR* words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 1; words != nullptr && i < count; ++i)
        args.push_back(quom::Utf8FromWide(words[i]));
    if (words != nullptr) ::LocalFree(words);
    return args;
}

// The folder comp.exe lies in.
std::filesystem::path ProgramFolder() {
    return quom::ProgramFolderOf(quom::RunningProgramFile());
}

int CommandLine(const std::vector<std::string>& args, const std::filesystem::path& folder) {
    quom::AttachStartingConsole();
    quom::HandleBuffer out_buffer(STD_OUTPUT_HANDLE), err_buffer(STD_ERROR_HANDLE);
    std::ostream out(&out_buffer), err(&err_buffer);
    quom::ProgressTerminal terminal;
    if (err_buffer.IsConsole()) terminal = {&err, err_buffer.Columns()};
    return quom::RunCommandLine(args, folder, out, err,
                                quom::WindowsKitTargets(quom::web::WebPageTarget(), folder),
                                terminal);
}

// The progress bar is a common control: comctl32.dll, which is no known DLL, is loaded
// from the system folder before the window is made.
void LoadCommonControls() {
    HMODULE controls = quom::LoadSystemLibrary(L"comctl32.dll");
    using Init = decltype(::InitCommonControlsEx);
    if (auto* init = quom::SystemFunction<Init>(controls, "InitCommonControlsEx")) {
        INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_PROGRESS_CLASS};
        init(&classes);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    // comp.exe may be started from anywhere a person keeps files: no DLL is looked for
    // beside it or in the current folder.
    quom::RestrictDllSearch();
    const std::filesystem::path folder = ProgramFolder();
    const std::vector<std::string> args = Arguments();
    if (!args.empty()) return CommandLine(args, folder);

    LoadCommonControls();
    // The folder browser needs COM on this thread.
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const quom::PersonPlaces places = quom::PlacesOf(folder);
    quom::CompilerDialog dialog(quom::DefaultCompileOptions(folder), places,
                                quom::StartPagesFolder(places),
                                quom::WindowsKitTargets(quom::web::WebPageTarget(), folder));
    dialog.StartFrom(quom::CompileMemoryFile());
    dialog.Run(instance);
    if (SUCCEEDED(com)) ::CoUninitialize();
    return 0;
}
