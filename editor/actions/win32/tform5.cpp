/*
 * Builds the Win32 event editor from raw controls at fixed positions and routes their
 * notifications through Handle. The chooser's WM_COMMAND goes to ActionChooser::Command, which
 * posts kActionChosenMessage back here, and Chosen then calls ComboBox1Change. The edit control
 * holds the list as one text with CR LF between lines. ShowLines and AppendLine build that text
 * and write it through ShowText, and Lines splits it again, so each list line is one text line
 * however it wraps.
 */
#include "editor/actions/win32/tform5.h"

#include "editor/shell/win32/widgets/editor_fonts.h"
#include "editor/shell/win32/widgets/page_text_win32.h"
#include "editor/shell/win32/widgets/painting.h"

namespace quom {

namespace {

constexpr int kClientWidth = 405;
constexpr int kClientHeight = 275;
constexpr int kStripHeight = 56;
constexpr int kComboBoxId = 1;
constexpr int kMemoId = 2;
// The edit control's line separator; Lines skips its two characters after each find.
constexpr wchar_t kLineBreak[] = L"\r\n";

}  // namespace

TForm5::TForm5(EventEditorHandlers& handlers, HWND owner)
    : FixedDialog(L"TForm5", L"On Click Event", kClientWidth, kClientHeight, owner),
      handlers_(handlers) {
    MakeLabel(handle(), L"Add to Event:", 8, 16);
    // Choosing an entry again composes it again: the list only ever appends.
    combo_box1_ =
        std::make_unique<ActionChooser>(handle(), kComboBoxId, 80, 8, 313, 21,
                                        [this](std::string_view entry) { ComboBox1Change(entry); });
    // Word wrap at the list's width: a wrapped line is still one line of the list.
    memo1_ = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                               WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE |
                                   ES_AUTOVSCROLL | ES_WANTRETURN,
                               8, 48, 385, 161, handle(),
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(kMemoId)),
                               ProgramInstance(), nullptr);
    UseWindowFont(memo1_);
    ::SendMessageW(memo1_, EM_SETLIMITTEXT, 0, 0);
    // Placed 8 pixels into the 56-pixel strip at the bottom, at y 227.
    ok_button_ =
        MakeOkButton(handle(), 171, kClientHeight - kStripHeight + 8, [this] { Image1Click(); });
}

void TForm5::Paint(HDC dc) {
    // The rule under the chooser, across the dialog.
    HorizontalBevel(dc, 0, 40, kClientWidth);
}

LRESULT TForm5::Handle(UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_COMMAND:
            if (combo_box1_->Command(w)) return 0;
            // showing_ is true only while ShowText replaces the text, so a change notification
            // that arrives then is not forwarded as the user's edit.
            if (LOWORD(w) == kMemoId && HIWORD(w) == EN_CHANGE && !showing_) Memo1Change();
            return 0;
        case kActionChosenMessage:
            combo_box1_->Chosen(l);
            return 0;
        default:
            return FixedDialog::Handle(message, w, l);
    }
}

void TForm5::ShowText(const std::wstring& text) {
    showing_ = true;
    SetWindowTextOf(memo1_, text);
    showing_ = false;
}

void TForm5::ShowLines(const std::vector<std::string>& lines) {
    std::wstring text;
    // Breaks go only between lines: {"a", "b"} becomes "a\r\nb", and an empty list gives empty
    // text.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += kLineBreak;
        text += WideFromPageText(lines[i]);
    }
    ShowText(text);
}

void TForm5::AppendLine(const std::string& line) {
    std::wstring text = WindowText(memo1_);
    // An empty list gets no leading break, so the first appended line stays line one.
    if (!text.empty()) text += kLineBreak;
    text += WideFromPageText(line);
    ShowText(text);
    // The caret after the new line, where the user goes on.
    const auto end = static_cast<WPARAM>(text.size());
    ::SendMessageW(memo1_, EM_SETSEL, end, static_cast<LPARAM>(end));
    ::SendMessageW(memo1_, EM_SCROLLCARET, 0, 0);
}

std::vector<std::string> TForm5::Lines() const {
    std::vector<std::string> lines;
    const std::wstring text = WindowText(memo1_);
    // Empty text is no lines; otherwise "a\r\nb" gives "a" then "b", and "a\r\n" gives "a" and an
    // empty last line.
    if (text.empty()) return lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(kLineBreak, start);
        lines.push_back(PageTextFromWide(std::wstring_view(text).substr(
            start, end == std::wstring::npos ? std::wstring::npos : end - start)));
        if (end == std::wstring::npos) break;
        start = end + 2;
    }
    return lines;
}

void TForm5::ComboBox1Change(std::string_view entry) {
    handlers_.ChooseEventStatement(entry);
}

void TForm5::Memo1Change() {
    handlers_.EditEventStatements(Lines());
}

void TForm5::Image1Click() {
    handlers_.ConfirmEventStatements();
}

}  // namespace quom
