// help.exe for Windows, the kit's help program: the manual, HTML files beside the
// program, with its contents and a search.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <filesystem>
#include <string>

#include "help_window.h"
#include "system_library.h"

namespace {

// The folder help.exe lies in, where the manual is, wherever it is started from.
std::filesystem::path ProgramFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            return std::filesystem::path(path).parent_path();
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int show) {
    quom::RestrictDllSearch();
    quom::HelpWindow window(ProgramFolder());
    if (!window.Create(instance, show)) return 1;
    return window.Run();
}
