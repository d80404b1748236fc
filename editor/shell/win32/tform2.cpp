/*
 * Builds the "Question" dialog: an information icon, the question text, a hidden label for the
 * kind prefix, and kItemsPerKind numbered push buttons in rows of kBankSize. Each button's control
 * ID is its own number, so Handle reads the ID back from a click and hands it to the core through
 * IdButtonClick. Paint adds a lowered frame.
 */
#include "editor/shell/win32/tform2.h"

#include <string>

#include "editor/shell/win32/box_win32.h"
#include "editor/shell/win32/widgets/controls.h"
#include "editor/shell/win32/widgets/editor_fonts.h"
#include "editor/shell/win32/widgets/page_text_win32.h"
#include "editor/shell/win32/widgets/painting.h"

namespace quom {

using namespace id_dialog;

TForm2::TForm2(EditorCore& core, HWND owner)
    : FixedDialog(L"TForm2", L"Question", kClientWidth, kClientHeight, owner), core_(core) {
    HWND icon =
        ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_ICON, kIcon.left, kIcon.top,
                          kIconSide, kIconSide, handle(), nullptr, ProgramInstance(), nullptr);
    ::SendMessageW(icon, STM_SETICON,
                   reinterpret_cast<WPARAM>(::LoadIconW(nullptr, IDI_INFORMATION)), 0);
    HWND question = MakeLabel(handle(), L"Select the ID of the component you want to create.",
                              kQuestion.left, kQuestion.top, kQuestion.width);
    ::SetWindowPos(question, nullptr, 0, 0, kQuestion.width, kQuestion.height,
                   SWP_NOMOVE | SWP_NOZORDER);
    // Hidden and one pixel wide, the label only holds the text that SetKindPrefix puts in it.
    label1_ = MakeLabel(handle(), L"", 0, 0, 1);
    ::ShowWindow(label1_, SW_HIDE);

    for (int id = 1; id <= kItemsPerKind; ++id) {
        // The buttons fill rows left to right: id kBankSize + 1 gives column 0, row 1, the first
        // button of the second row.
        const int column = (id - 1) % kBankSize;
        const int row = (id - 1) / kBankSize;
        // The child ID is the button's number, which Handle reads back from LOWORD(w).
        id_buttons_[id - 1] = ::CreateWindowExW(
            0, L"BUTTON", std::to_wstring(id).c_str(), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
            kFirstIdButton.left + column * kIdButtonPitch,
            kFirstIdButton.top + row * kIdButtonPitch, kIdButtonSide, kIdButtonSide, handle(),
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ProgramInstance(), nullptr);
        UseWindowFont(id_buttons_[id - 1]);
    }
}

void TForm2::SetKindPrefix(std::string_view prefix) {
    SetWindowTextOf(label1_, WideFromPageText(prefix));
}

void TForm2::IdButtonClick(int id) {
    core_.ChooseId(id);
}

void TForm2::Paint(HDC dc) {
    LoweredFrame(dc, ToRect(kFrame));
}

LRESULT TForm2::Handle(UINT message, WPARAM w, LPARAM l) {
    if (message == WM_COMMAND && HIWORD(w) == BN_CLICKED) {
        const int id = LOWORD(w);
        // A click whose ID lies outside 1..kItemsPerKind is still answered with 0 and goes
        // nowhere.
        if (id >= 1 && id <= kItemsPerKind) IdButtonClick(id);
        return 0;
    }
    return FixedDialog::Handle(message, w, l);
}

}  // namespace quom
