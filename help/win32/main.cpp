// help.exe for Windows, the kit's help program: the manual, HTML files beside the
// program, with its contents and a search.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <filesystem>
#include <string>

#include "help/win32/help_window.h"
#include "windows/shared/program_file.h"
#include "windows/shared/system_library.h"

namespace {

// The folder help.exe lies in, where the manual is, wherever it is started from.
std::filesystem::path ProgramFolder() {
    return quom::RunningProgramFile().parent_path();
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int show) {
    quom::RestrictDllSearch();
    quom::HelpWindow window(ProgramFolder());
    if (!window.Create(instance, show)) return 1;
    return window.Run();
}
