// The main window's event handlers: each forwards to the core, whose commands and
// rules they are.
#include "editor/shell/win32/tform1.h"
#include "editor/shell/win32/widgets/page_text_win32.h"

namespace quom {

void TForm1::FormShow() {
    core_.NewPage();
}

void TForm1::EmptyButton1Click() {
    core_.NewPage();
}

void TForm1::EmptyButton2Click() {
    core_.OpenPage();
}

void TForm1::EmptyButton3Click() {
    core_.SavePage();
}

void TForm1::SpeedButton2Click() {
    core_.TestPage();
}

void TForm1::SpeedButton3Click() {
    core_.StartHelp();
}

void TForm1::SpeedButton4Click() {
    core_.StartCompiler();
}

void TForm1::SpeedButton5Click() {
    core_.ShowAbout();
}

void TForm1::EmptyButton6Click() {
    core_.Exit();
}

void TForm1::Image1Click() {
    core_.ChoosePointerTool();
}

void TForm1::Image3Click() {
    core_.ChooseButtonTool();
}

void TForm1::Image5Click() {
    core_.ChooseLabelTool();
}

void TForm1::Image17Click() {
    core_.ChoosePictureTool();
}

void TForm1::Timer1Timer() {
    core_.RefreshPanel();
}

void TForm1::ComboBox1Change(std::string_view entry) {
    core_.ChooseAction(entry);
}

void TForm1::SpeedButton7Click() {
    core_.OpenEventEditor();
}

// The box holds one line of the code page: what cannot stand in a page file's line is
// shown as the page file will hold it, at once, with the caret where it was.
void TForm1::Edit1Change() {
    const std::wstring typed = WindowText(edit1_);
    const std::wstring one_line = PageLineText(typed);
    if (one_line != typed) {
        DWORD caret = 0;
        ::SendMessageW(edit1_, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&caret));
        const std::size_t before = PageLineText(typed.substr(0, caret)).size();
        showing_caption_ = true;
        SetWindowTextOf(edit1_, one_line);
        showing_caption_ = false;
        ::SendMessageW(edit1_, EM_SETSEL, before, static_cast<LPARAM>(before));
    }
    core_.TypeCaption(PageTextFromWide(one_line));
}

void TForm1::SpeedButton6Click() {
    core_.ChangeButtonSize();
}

void TForm1::SpeedButton1Click() {
    core_.ChangePageColour();
}

void TForm1::SpeedButton8Click() {
    core_.ChangeLabelColour();
}

void TForm1::SpeedButton9Click() {
    core_.ChangeFontSize();
}

void TForm1::SpeedButton10Click() {
    core_.ShowTimeOnLabel();
}

void TForm1::SpeedButton11Click() {
    core_.ShowDateOnLabel();
}

}  // namespace quom
