#include "editor/actions/win32/action_chooser.h"

#include "editor/actions/action_table.h"
#include "editor/shell/win32/widgets/controls.h"
#include "editor/shell/win32/widgets/editor_fonts.h"
#include "editor/shell/win32/widgets/page_text_win32.h"
#include "editor/shell/win32/widgets/window.h"

namespace quom {

namespace {

// The closed field's height is the item height and the edges; the list below it shows
// every entry.
constexpr int kFieldEdges = 6;
constexpr int kListHeight = 300;

}  // namespace

ActionChooser::ActionChooser(HWND parent, int id, int left, int top, int width, int height,
                             std::function<void(std::string_view entry)> chosen)
    : id_(id), chosen_(std::move(chosen)) {
    combo_ = ::CreateWindowExW(
        0, L"COMBOBOX", L"",
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, left, top,
        width, kListHeight, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
        ProgramInstance(), nullptr);
    UseWindowFont(combo_);
    for (const ActionEntry& action : ActionTable) {
        const std::wstring entry = WideFromPageText(action.entry);
        ::SendMessageW(combo_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
    }
    ::SendMessageW(combo_, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    // The closed field as high as the layout has it.
    ::SendMessageW(combo_, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), height - kFieldEdges);
    ::SetWindowLongPtrW(combo_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    system_procedure_ = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(combo_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Procedure)));
}

LRESULT CALLBACK ActionChooser::Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    auto* self = reinterpret_cast<ActionChooser*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    // The wheel over the closed chooser goes nowhere; in the open list it scrolls, as
    // that is the list's own.
    if (message == WM_MOUSEWHEEL && !::SendMessageW(window, CB_GETDROPPEDSTATE, 0, 0)) return 0;
    return ::CallWindowProcW(self->system_procedure_, window, message, w, l);
}

bool ActionChooser::Command(WPARAM w, const std::function<void()>& typed) {
    if (LOWORD(w) != id_) return false;
    switch (HIWORD(w)) {
        case CBN_SELENDOK: {
            // Reported once the list has closed: the entry's questions are modal
            // windows, which must not open while the list still holds the pointer.
            const auto index = ::SendMessageW(combo_, CB_GETCURSEL, 0, 0);
            if (index != CB_ERR) {
                ::PostMessageW(::GetParent(combo_), kActionChosenMessage, id_, index);
            }
            break;
        }
        case CBN_EDITCHANGE:
            if (typed) typed();
            break;
        default:
            break;
    }
    return true;
}

void ActionChooser::Chosen(LPARAM index) {
    const auto length = ::SendMessageW(combo_, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == CB_ERR) return;
    std::wstring entry(static_cast<std::size_t>(length) + 1, L'\0');
    ::SendMessageW(combo_, CB_GETLBTEXT, static_cast<WPARAM>(index),
                   reinterpret_cast<LPARAM>(entry.data()));
    entry.resize(static_cast<std::size_t>(length));
    chosen_(PageTextFromWide(entry));
}

}  // namespace quom
