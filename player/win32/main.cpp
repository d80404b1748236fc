// run.exe for Windows, the page player a Windows package starts in its extraction
// folder: shows "firstpag.qmx" from the current folder, or the page file named by the
// first word, and carries out its items' actions; with --full-screen on the whole
// screen. A damaged or missing page is
// reported in a box with the file, the line and the reader's message, and ends the
// player with status 1.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// After windows.h, which it needs.
#include <objbase.h>
#include <shellapi.h>

#include <filesystem>
#include <string>
#include <vector>

#include "editor/page/player_interface.h"
#include "player/core/player_title.h"
#include "player/core/run_folder.h"
#include "player/win32/page_window.h"
#include "player/win32/win32_devices.h"
#include "windows/shared/program_file.h"
#include "windows/shared/system_library.h"
#include "windows/shared/win32_text.h"

namespace {

// The words of the command line after the program's name.
std::vector<std::string> CommandWords() {
    int count = 0;
    LPWSTR* words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> read;
    for (int i = 1; words != nullptr && i < count; ++i)
        read.push_back(quom::Utf8FromWide(words[i]));
    if (words != nullptr) ::LocalFree(words);
    return read;
}

// The page named on the command line, or the first page in the current folder.
std::filesystem::path PageToShow(const quom::PlayerArguments& given) {
    const std::filesystem::path page = given.page.empty()
                                           ? std::filesystem::path(quom::kFirstPageName)
                                           : std::filesystem::path(quom::WideFromUtf8(given.page));
    std::error_code ignored;
    return std::filesystem::absolute(page, ignored);
}

// Screen readers reach the window's objects through COM, which the thread that runs the
// window takes part in as a single-threaded apartment. ole32.dll is a known DLL, loaded
// here only when the player starts so that nothing more is imported.
void JoinCom() {
    const auto initialize = quom::SystemFunction<decltype(::CoInitializeEx)>(
        quom::LoadSystemLibrary(L"ole32.dll"), "CoInitializeEx");
    if (initialize != nullptr) initialize(nullptr, COINIT_APARTMENTTHREADED);
}

// Shows the page and runs the window until the player ends; the reader's message when
// the first page cannot be shown.
std::string Play(HINSTANCE instance, int show) {
    JoinCom();
    quom::PageWindow window;
    if (!window.Create(instance)) return "cannot make the player's window";
    const auto sound = quom::MakeWin32Sound(
        [&window](int ms, std::function<void()> then) { window.After(ms, std::move(then)); });
    const auto midi = quom::MakeWin32Midi();
    const auto cd = quom::MakeWin32CdDrive();
    window.Attach(quom::Devices{*sound, *midi, *cd});

    const quom::PlayerArguments given = quom::ReadPlayerArguments(CommandWords());
    const std::filesystem::path page = PageToShow(given);
    const quom::Answer shown = window.ShowPage(page);
    if (!shown.done()) return shown.detail;
    const std::string title = quom::PlayerTitle(quom::RunningProgramFile().parent_path(), page);
    ::SetWindowTextW(window.handle(), quom::WideFromUtf8(title).c_str());
    ::ShowWindow(window.handle(), show);
    if (given.full_screen) window.SetFullScreen(true);
    ::UpdateWindow(window.handle());
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return {};
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int show) {
    // The player runs from the user's temporary folder, where someone may have put a
    // DLL named like one the system loads on demand.
    quom::RestrictDllSearch();
    const std::string error = Play(instance, show);
    if (error.empty()) return 0;
    // The box comes after the window is gone, so that it is the program's only window.
    const std::string line = quom::StandardErrorLine(error);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    const std::wstring title = quom::WideFromUtf8(quom::kPlayerTitle);
    ::MessageBoxW(nullptr, quom::WideFromUtf8(error).c_str(), title.c_str(), MB_OK | MB_ICONERROR);
    return 1;
}
