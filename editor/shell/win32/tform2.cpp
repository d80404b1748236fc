#include "editor/shell/win32/tform2.h"

#include <string>

#include "editor/shell/win32/widgets/controls.h"
#include "editor/shell/win32/widgets/editor_fonts.h"
#include "editor/shell/win32/widgets/page_text_win32.h"
#include "editor/shell/win32/widgets/painting.h"

namespace quom {

namespace {

constexpr int kClientWidth = 329;
constexpr int kClientHeight = 208;
// The lowered frame at the top with the icon and the question.
constexpr RECT kFrame{8, 8, 8 + 313, 8 + 105};
constexpr int kIconSide = 32;
constexpr int kIconLeft = kFrame.left + 16;
constexpr int kIconTop = kFrame.top + 16;
// Two rows of ten square buttons, 32 pixels apart both ways.
constexpr int kIdButtonSide = 25;
constexpr int kIdButtonPitch = 32;
constexpr int kFirstRowTop = 128;
constexpr int kIdButtonsLeft = 8;

}  // namespace

TForm2::TForm2(EditorCore& core, HWND owner)
    : FixedDialog(L"TForm2", L"Question", kClientWidth, kClientHeight, owner), core_(core) {
    HWND icon =
        ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_ICON, kIconLeft, kIconTop,
                          kIconSide, kIconSide, handle(), nullptr, ProgramInstance(), nullptr);
    ::SendMessageW(icon, STM_SETICON,
                   reinterpret_cast<WPARAM>(::LoadIconW(nullptr, IDI_INFORMATION)), 0);
    const int text_left = kIconLeft + kIconSide + 16;
    HWND question = MakeLabel(handle(), L"Select the ID of the component you want to create.",
                              text_left, kFrame.top + 20, kFrame.right - 13 - text_left);
    ::SetWindowPos(question, nullptr, 0, 0, kFrame.right - 13 - text_left,
                   kFrame.bottom - kFrame.top - 32, SWP_NOMOVE | SWP_NOZORDER);
    label1_ = MakeLabel(handle(), L"", 0, 0, 1);
    ::ShowWindow(label1_, SW_HIDE);

    for (int id = 1; id <= kItemsPerKind; ++id) {
        const int column = (id - 1) % kBankSize;
        const int row = (id - 1) / kBankSize;
        id_buttons_[id - 1] = ::CreateWindowExW(
            0, L"BUTTON", std::to_wstring(id).c_str(), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
            kIdButtonsLeft + column * kIdButtonPitch, kFirstRowTop + row * kIdButtonPitch,
            kIdButtonSide, kIdButtonSide, handle(),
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
    LoweredFrame(dc, kFrame);
}

LRESULT TForm2::Handle(UINT message, WPARAM w, LPARAM l) {
    if (message == WM_COMMAND && HIWORD(w) == BN_CLICKED) {
        const int id = LOWORD(w);
        if (id >= 1 && id <= kItemsPerKind) IdButtonClick(id);
        return 0;
    }
    return FixedDialog::Handle(message, w, l);
}

}  // namespace quom
