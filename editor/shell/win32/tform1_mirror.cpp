// The main window's windows brought in line with what the core shows them.
#include "editor/shell/win32/box_win32.h"
#include "editor/shell/win32/tform1.h"
#include "editor/shell/win32/widgets/page_text_win32.h"

namespace quom {

namespace {

constexpr UINT_PTR kTimer1 = 1;
constexpr RECT kShape1 = ToRect(main_window::kColourSwatch);

}  // namespace

void TForm1::MirrorItem(const PageItem& item) {
    panel1_->MirrorItem(item);
}

void TForm1::MirrorPage() {
    panel1_->Mirror();
}

void TForm1::MirrorPageSize() {
    panel1_->MirrorSize();
}

void TForm1::MirrorPanel(const PropertyPanel& panel, unsigned fields) {
    if (fields & kSelectionField) SetWindowTextOf(sel_, WideFromPageText(panel.selection));
    if (fields & kCaptionField) {
        // Showing a caption is no edit: the box shows a lone LF as a blank, and the item
        // keeps its caption until the person types or pastes.
        showing_caption_ = true;
        SetWindowTextOf(edit1_, PageLineText(WideFromPageText(panel.caption)));
        showing_caption_ = false;
    }
    if (fields & kActionHolderField) {
        SetWindowTextOf(label3d4_, WideFromPageText(panel.action_holder));
    }
    if (fields & kSwatchField) {
        swatch_ = panel.swatch;
        ::InvalidateRect(handle(), &kShape1, FALSE);
    }
    if (fields & kFontSizeField) SetWindowTextOf(label26_, WideFromPageText(panel.font_size));
}

void TForm1::MirrorTool(Tool tool) {
    palette_->ShowChosen(tool);
}

void TForm1::StartTimer1(int ms) {
    ::SetTimer(handle(), kTimer1, static_cast<UINT>(ms), nullptr);
}

void TForm1::StopTimer1() {
    ::KillTimer(handle(), kTimer1);
}

}  // namespace quom
