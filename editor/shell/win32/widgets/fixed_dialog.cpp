#include "editor/shell/win32/widgets/fixed_dialog.h"

namespace quom {

namespace {

constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kDialogExStyle = WS_EX_DLGMODALFRAME;

// Escape closes a dialog, as its close box does, unless it closes an open list of a
// chooser in it.
bool ClosesDialog(const MSG& message, HWND dialog) {
    if (message.message != WM_KEYDOWN || message.wParam != VK_ESCAPE) return false;
    if (message.hwnd != dialog && !::IsChild(dialog, message.hwnd)) return false;
    for (HWND w = message.hwnd; w != nullptr && w != dialog; w = ::GetParent(w)) {
        wchar_t name[16] = {};
        ::GetClassNameW(w, name, 16);
        if (::lstrcmpiW(name, L"ComboBox") == 0 && ::SendMessageW(w, CB_GETDROPPEDSTATE, 0, 0)) {
            return false;
        }
    }
    return true;
}

}  // namespace

FixedDialog::FixedDialog(const wchar_t* class_name, const std::wstring& caption, int client_width,
                         int client_height, HWND owner, LPCWSTR cursor)
    : owner_(owner) {
    Create({class_name, cursor, COLOR_BTNFACE + 1, false}, kDialogStyle, kDialogExStyle, caption, 0,
           0, 100, 100, owner);
    PlaceClientArea(handle(), 0, 0, client_width, client_height);
}

void FixedDialog::RunModal() {
    if (open_) return;
    open_ = true;
    CentreOnScreen(handle());
    if (owner_ != nullptr) ::EnableWindow(owner_, FALSE);
    ::ShowWindow(handle(), SW_SHOW);
    ::SetForegroundWindow(handle());
    MSG message;
    while (open_) {
        const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            // The program is ending: the outer loop must see the quit too.
            if (got == 0) ::PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (ClosesDialog(message, handle())) {
            EndModal();
            continue;
        }
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    open_ = false;
    // The owner takes input again before the dialog goes, so that it becomes the active
    // window rather than some other program's.
    if (owner_ != nullptr) ::EnableWindow(owner_, TRUE);
    ::ShowWindow(handle(), SW_HIDE);
    if (owner_ != nullptr) ::SetActiveWindow(owner_);
}

void FixedDialog::EndModal() {
    open_ = false;
    // Wakes the dialog's message loop, which may be waiting for a message.
    ::PostMessageW(handle(), WM_NULL, 0, 0);
}

LRESULT FixedDialog::Handle(UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_CLOSE:
            EndModal();
            return 0;
        case WM_PAINT:
            return PaintWith([this](HDC dc) { Paint(dc); });
        default:
            return Default(message, w, l);
    }
}

}  // namespace quom
