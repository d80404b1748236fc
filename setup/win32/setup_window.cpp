/*
 * Shows the Windows setup window and turns its buttons into calls to the setup core. Create
 * registers the class and makes the window, Build adds the controls, and Run pumps messages until
 * the window is destroyed, routing each button's id through Receive to Command. The target edit
 * box is the only store of the chosen folder: every action reads it afresh through Target.
 * Refresh, run on each edit and after each result, shows Uninstall and Start only while that
 * folder holds an install list. UninstallAsked runs the same uninstall with message boxes alone.
 */
#include "setup/win32/setup_window.h"

#include <shlobj.h>

#include "windows/shared/win32_text.h"

namespace quom::setup {
namespace fs = std::filesystem;

namespace {

constexpr wchar_t kClass[] = L"QuomKitSetup";
constexpr wchar_t kTitle[] = L"Quom kit setup";
// Ids start at 100. Each button's id comes back in WM_COMMAND's low word, and kTarget marks the
// edit whose changes trigger Refresh.
enum : int { kTarget = 100, kChange, kInstall, kUninstall, kStart, kMessage };
// The client area's size; Create adds the frame around it, so the positions used in Build fit this
// exact space.
constexpr int kWidth = 520;
constexpr int kHeight = 230;

std::wstring Wide(const fs::path& path) {
    return path.wstring();
}

// Once the picker has started, this selects the path passed in start, which Change sets to the
// target's parent. TRUE says start is a path string, not an item list.
int CALLBACK BrowseStartsAt(HWND window, UINT message, LPARAM, LPARAM start) {
    if (message == BFFM_INITIALIZED) ::SendMessageW(window, BFFM_SETSELECTIONW, TRUE, start);
    return 0;
}

}  // namespace

SetupWindow::SetupWindow(const WindowsPlaces& places, const fs::path& source)
    : places_(places), source_(source) {}

bool SetupWindow::Create(HINSTANCE instance, int show) {
    WNDCLASSEXW window_class = {};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = Procedure;
    window_class.hInstance = instance;
    window_class.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    window_class.lpszClassName = kClass;
    if (!::RegisterClassExW(&window_class)) return false;
    RECT frame = {0, 0, kWidth, kHeight};
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    ::AdjustWindowRectEx(&frame, style, FALSE, 0);
    if (!Make(0, kClass, kTitle, style, CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left,
              frame.bottom - frame.top, nullptr, instance)) {
        return false;
    }
    Build();
    ::ShowWindow(handle(), show);
    return true;
}

void SetupWindow::Build() {
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof metrics;
    ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    font_ = ::CreateFontIndirectW(&metrics.lfMessageFont);
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(handle(), GWLP_HINSTANCE));
    auto add = [&](const wchar_t* kind, const std::wstring& text, DWORD style, int id, int x, int y,
                   int w, int h) {
        // Edit controls get the sunken client edge. Every control is given the system message
        // font, which Run deletes only after the message loop ends.
        HWND control =
            ::CreateWindowExW(wcscmp(kind, L"EDIT") == 0 ? WS_EX_CLIENTEDGE : 0, kind, text.c_str(),
                              WS_CHILD | WS_VISIBLE | style, x, y, w, h, handle(),
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
        ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
        return control;
    };
    add(L"STATIC", L"Install the Quom kit into this folder:", 0, 0, 16, 16, 488, 20);
    target_ =
        add(L"EDIT", Wide(places_.target), WS_TABSTOP | ES_AUTOHSCROLL, kTarget, 16, 40, 380, 24);
    add(L"BUTTON", L"C&hange...", WS_TABSTOP, kChange, 404, 40, 100, 24);
    add(L"STATIC",
        L"Shortcuts to the editor, Help and Uninstall go into the Start menu's "
        L"\"Quom kit\" folder; the editor starts in your Documents folder.",
        0, 0, 16, 74, 488, 36);
    add(L"BUTTON", L"&Install", WS_TABSTOP | BS_DEFPUSHBUTTON, kInstall, 16, 118, 150, 30);
    uninstall_ = add(L"BUTTON", L"&Uninstall", WS_TABSTOP, kUninstall, 185, 118, 150, 30);
    start_ = add(L"BUTTON", L"&Start the editor", WS_TABSTOP, kStart, 354, 118, 150, 30);
    // Refresh runs once the buttons exist, so Uninstall and Start appear only if the default
    // target already holds an install.
    message_ = add(L"STATIC", L"", 0, kMessage, 16, 160, 488, 60);
    ::SetFocus(target_);
    Refresh();
}

LRESULT SetupWindow::Receive(UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_COMMAND:
            // Clicks go to Command by their id. EN_CHANGE comes with each edit of the box, so
            // typing re-checks for an install at every keystroke.
            if (HIWORD(w) == BN_CLICKED) Command(LOWORD(w));
            if (HIWORD(w) == EN_CHANGE && LOWORD(w) == kTarget) Refresh();
            return 0;
        case WM_DESTROY:
            ::PostQuitMessage(0);
            return 0;
        default:
            return ::DefWindowProcW(handle(), message, w, l);
    }
}

int SetupWindow::Run() {
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        // IsDialogMessageW provides Tab movement and Enter for the default Install button; a
        // message it handles is not dispatched again.
        if (::IsDialogMessageW(handle(), &message)) continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    if (font_) ::DeleteObject(font_);
    return 0;
}

void SetupWindow::Command(int id) {
    switch (id) {
        case kChange:
            Change();
            break;
        case kInstall:
            DoInstall();
            break;
        case kUninstall:
            DoUninstall();
            break;
        case kStart:
            StartEditor();
            break;
        default:
            break;
    }
}

fs::path SetupWindow::Target() const {
    // The buffer has room for the terminator GetWindowTextW writes, then is cut back to length so
    // the path carries no null. An empty box gives an empty path.
    const int length = ::GetWindowTextLengthW(target_);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    ::GetWindowTextW(target_, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(length));
    return fs::path(text);
}

void SetupWindow::Refresh() {
    // Checked with the profile folder as the trusted one, the same folder that Uninstall is given.
    const bool installed = HasInstall(Target(), places_.profile);
    ::ShowWindow(uninstall_, installed ? SW_SHOW : SW_HIDE);
    ::ShowWindow(start_, installed ? SW_SHOW : SW_HIDE);
}

// The folder the kit goes into is chosen by its parent: the kit has a folder of its own.
void SetupWindow::Change() {
    // The picker starts at the target's parent, and "Quom kit" is appended to the choice: picking
    // C:\Tools sets the box to C:\Tools\Quom kit.
    const std::wstring start = Target().parent_path().wstring();
    BROWSEINFOW browse = {};
    browse.hwndOwner = handle();
    browse.lpszTitle = L"Install the kit into a folder in";
    browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    browse.lpfn = BrowseStartsAt;
    browse.lParam = reinterpret_cast<LPARAM>(start.c_str());
    PIDLIST_ABSOLUTE chosen = ::SHBrowseForFolderW(&browse);
    if (!chosen) return;
    wchar_t folder[MAX_PATH];
    // The picker's item list is freed whether or not it converts to a path. When it does not, the
    // box is left unchanged.
    const bool named = ::SHGetPathFromIDListW(chosen, folder) != 0;
    ::CoTaskMemFree(chosen);
    if (named) ::SetWindowTextW(target_, Wide(fs::path(folder) / L"Quom kit").c_str());
}

void SetupWindow::DoInstall() {
    Plan plan;
    if (std::string error = MakeWindowsPlan(places_, source_, Target(), &plan); !error.empty()) {
        Show({false, "Nothing was installed: " + error + "."});
        return;
    }
    ::SetWindowTextW(target_, Wide(plan.target).c_str());
    const Inspection inspection = Inspect(plan);
    bool replace = false;
    // The question comes only when the install could go ahead. A refusal falls through to Install,
    // which reports it without writing anything.
    if (inspection.refused.empty() && inspection.earlier) {
        const std::wstring question =
            L"An earlier install of the kit is in " + Wide(plan.target) + L". Replace it?";
        if (::MessageBoxW(handle(), question.c_str(), kTitle, MB_YESNO | MB_ICONQUESTION) !=
            IDYES) {
            return;
        }
        replace = true;
    }
    // The Start menu entries and uninstall entry are this install's Addition, so a failure there
    // also takes back the copied files.
    Show(Install(plan, replace, StartMenuAndEntry(places_, plan.target), RemoveKey));
}

void SetupWindow::DoUninstall() {
    const std::wstring question = L"Remove the Quom kit from " + Wide(Target()) + L"?";
    if (::MessageBoxW(handle(), question.c_str(), kTitle, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        return;
    }
    Show(Uninstall(Target(), places_.profile, RemoveKey));
}

void SetupWindow::StartEditor() {
    // The editor is taken to be quom.exe at the top of the target and is started in the Documents
    // folder. The quotes keep a path with spaces as one program name, and closing both handles at
    // once means the setup does not wait for the editor.
    std::wstring command = L"\"" + Wide(Target() / "quom.exe") + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          places_.documents.c_str(), &startup, &process)) {
        Show({false, "Cannot start " + Utf8FromWide(command) + "."});
        return;
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
}

void SetupWindow::Show(const Result& result) {
    ::SetWindowTextW(message_, WideFromUtf8(result.message).c_str());
    // Refreshing after every result keeps Uninstall and Start in step with whether the list is
    // there now.
    Refresh();
}

// Returns 0 only when the uninstall succeeded. Declining the question also returns 1, with nothing
// removed.
int SetupWindow::UninstallAsked(const WindowsPlaces& places, const fs::path& target) {
    const std::wstring question = L"Remove the Quom kit from " + Wide(target) + L"?";
    if (::MessageBoxW(nullptr, question.c_str(), kTitle, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        return 1;
    }
    const Result result = Uninstall(target, places.profile, RemoveKey);
    ::MessageBoxW(nullptr, WideFromUtf8(result.message).c_str(), kTitle,
                  result.ok ? MB_ICONINFORMATION : MB_ICONERROR);
    return result.ok ? 0 : 1;
}

}  // namespace quom::setup
