// setup.exe, the kit's setup on Windows: its window, started from the kit package's
// setup page in the folder the package extracts into, which holds the kit; with
// --uninstall, the Start menu's and the registry entry's uninstall of the kit in the
// folder the program lies in (or --target FOLDER).
#define WIN32_LEAN_AND_MEAN
#include <objbase.h>
#include <shellapi.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "setup/win32/setup_window.h"
#include "windows/shared/program_file.h"
#include "windows/shared/system_library.h"

namespace {

namespace fs = std::filesystem;
using quom::setup::SetupWindow;

struct Options {
    bool uninstall = false;
    fs::path target;
    DWORD after = 0;  // the process to wait for: the setup.exe this copy was started by
};

Options Parse() {
    Options options;
    int count = 0;
    wchar_t** words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    for (int i = 1; words && i < count; ++i) {
        const std::wstring word = words[i];
        if (word == L"--uninstall") options.uninstall = true;
        if (word == L"--target" && i + 1 < count) options.target = words[++i];
        if (word == L"--after" && i + 1 < count)
            options.after = std::wcstoul(words[++i], nullptr, 10);
    }
    ::LocalFree(words);
    return options;
}

// A running program's file cannot be removed on Windows: the uninstall of the kit runs
// from a copy of setup.exe in the temporary folder, which waits for this one to end.
bool StartCopy(const fs::path& program, const fs::path& target) {
    wchar_t temp[MAX_PATH + 1];
    if (!::GetTempPathW(MAX_PATH + 1, temp)) return false;
    const fs::path copy = fs::path(temp) / (L"quom-kit-uninstall-" +
                                            std::to_wstring(::GetCurrentProcessId()) + L".exe");
    if (!::CopyFileW(program.c_str(), copy.c_str(), TRUE)) return false;
    std::wstring command = L"\"" + copy.wstring() + L"\" --uninstall --target \"" +
                           target.wstring() + L"\" --after " +
                           std::to_wstring(::GetCurrentProcessId());
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!::CreateProcessW(copy.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, temp,
                          &startup, &process)) {
        ::DeleteFileW(copy.c_str());
        return false;
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return true;
}

int UninstallRoad(const Options& options, const fs::path& program) {
    const quom::setup::WindowsPlaces places = quom::setup::DefaultWindowsPlaces();
    const fs::path target = options.target.empty() ? program.parent_path() : options.target;
    const fs::path inside = program.lexically_relative(target);
    if (options.after == 0 && !inside.empty() && *inside.begin() != "..") {
        if (StartCopy(program, target)) return 0;
    }
    if (options.after != 0) {
        if (HANDLE parent = ::OpenProcess(SYNCHRONIZE, FALSE, options.after)) {
            ::WaitForSingleObject(parent, 60000);
            ::CloseHandle(parent);
        }
    }
    const int code = SetupWindow::UninstallAsked(places, target);
    // The copy in the temporary folder goes with the next start of Windows, where the
    // system lets a user ask for it.
    if (options.after != 0) ::MoveFileExW(program.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    return code;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int show) {
    quom::RestrictDllSearch();
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const Options options = Parse();
    const fs::path program = quom::RunningProgramFile();
    if (options.uninstall) return UninstallRoad(options, program);
    SetupWindow window(quom::setup::DefaultWindowsPlaces(), program.parent_path());
    if (!window.Create(instance, show)) return 1;
    return window.Run();
}
