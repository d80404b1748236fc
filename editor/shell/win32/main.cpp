// Visual Quom++ for Windows: the page editor, the editor's core behind Win32 windows.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "editor/shell/error_handler.h"
#include "editor/shell/win32/editor_windows.h"
#include "windows/shared/system_library.h"
#include "windows/shared/win32_text.h"

namespace {

int RunEditor(int show) {
    quom::EditorWindows windows;
    // The one place where an error thrown while a window handles a message ends: the
    // editor's general error handler, which shows it in the "Visual Quom++" box.
    quom::SetHandlerErrorReport([&windows] { quom::ReportCurrentError(windows.host()); });
    windows.form1()->Show(show);
    const HWND main_window = windows.form1()->handle();
    const HACCEL accelerators = windows.form1()->Accelerators();
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (::TranslateAcceleratorW(main_window, accelerators, &message)) continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    quom::SetHandlerErrorReport({});
    return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int show) {
    // Before anything is loaded on demand: no DLL from the program's or the current
    // folder.
    quom::RestrictDllSearch();
    try {
        return RunEditor(show);
    } catch (const std::exception& e) {
        // The windows could not be made: nothing of the editor runs.
        const std::wstring title = quom::WideFromUtf8(quom::kProgramTitle);
        ::MessageBoxW(nullptr, quom::WideFromUtf8(e.what()).c_str(), title.c_str(),
                      MB_OK | MB_ICONERROR);
        return 1;
    }
}
