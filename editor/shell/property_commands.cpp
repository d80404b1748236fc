// The property panel: the caption box, the size dialog, the page and label colours,
// the font size and the time and date markers.
#include <algorithm>

#include "editor/page/int_conversion.h"
#include "editor/page/page_showing.h"
#include "editor/shell/editor_core.h"

namespace quom {

namespace {

constexpr const char* kSelectButton = "Select a button first.";
constexpr const char* kSelectLabel = "Select a Label first.";
constexpr const char* kFontSizePrompt = "Enter Font Size 8-32";
// The font size prompt offers this whatever the item's size, and Cancel gives it.
constexpr const char* kFontSizeDefault = "8";

}  // namespace

void EditorCore::TypeCaption(std::string text) {
    // The front end shows what was typed already; the refresh shows a selected item's
    // caption without coming here.
    panel_.caption = std::move(text);
    PageItem* item = SelectedItem();
    if (item == nullptr || item->kind == ItemKind::Picture) return;
    item->caption = panel_.caption;
    host_.ShowItem(*item);
}

void EditorCore::ChangeButtonSize() {
    const PageItem* button = SelectedOfKind(ItemKind::Button);
    if (button == nullptr) {
        host_.ShowMessage(kSelectButton);
        return;
    }
    // The sample keeps the size it was given last, not the button's.
    size_sample_.caption = button->name;
    host_.ShowSizeSample(size_sample_);
    host_.ShowModal(EditorWindow::SizeDialog);
}

void EditorCore::PressOnSizeDialog() {
    sizing_sample_ = true;
}

void EditorCore::DragSampleCorner(int x, int y) {
    if (!sizing_sample_) return;
    // A pointer above or left of the sample's corner gives an empty sample: a size
    // below zero means nothing for a button.
    size_sample_.height = std::max(y - kSampleTop, 0);
    size_sample_.width = std::max(x - kSampleLeft, 0);
    host_.ShowSizeSample(size_sample_);
}

void EditorCore::ReleaseOnSizeDialog() {
    sizing_sample_ = false;
}

void EditorCore::ConfirmButtonSize() {
    // The button the sample names takes the size, whatever is selected by now.
    PageItem* button = page_.pool().Find(size_sample_.caption);
    if (button != nullptr && button->kind == ItemKind::Button) {
        button->width = size_sample_.width;
        button->height = size_sample_.height;
        host_.ShowItem(*button);
    }
    host_.CloseModal(EditorWindow::SizeDialog);
}

void EditorCore::ChangePageColour() {
    const std::optional<Colour> chosen = host_.ChooseColour(colour_dialog_colour_);
    if (!chosen) return;
    colour_dialog_colour_ = *chosen;
    // Labels that still follow the page take the colour too; the swatch stays.
    page_.SetColour(*chosen);
    host_.ShowPage(page_);
}

void EditorCore::ChangeLabelColour() {
    if (const std::optional<Colour> chosen = host_.ChooseColour(colour_dialog_colour_)) {
        colour_dialog_colour_ = *chosen;
        panel_.swatch = *chosen;
        host_.ShowPanel(panel_, kSwatchField);
    }
    // Confirmed or not, the label takes the swatch's colour: after a cancel that is the
    // colour the last refresh showed, which the label may since have left by following
    // the page.
    if (PageItem* label = SelectedOfKind(ItemKind::Label)) {
        label->SetColour(panel_.swatch);
        host_.ShowItem(*label);
    }
}

void EditorCore::ChangeFontSize() {
    panel_.font_size = host_.InputBox(kFontSizePrompt, kFontSizePrompt, kFontSizeDefault);
    host_.ShowPanel(panel_, kFontSizeField);
    PageCommand([this] {
        PageItem* item = SelectedItem();
        if (item == nullptr || item->kind == ItemKind::Picture) return;
        // No range check: the prompt's 8 to 32 is advice.
        item->font_size = ConvertInteger(panel_.font_size);
    });
}

void EditorCore::PutMarkerOnLabel(const char* marker) {
    PageItem* label = SelectedOfKind(ItemKind::Label);
    if (label == nullptr) {
        host_.ShowMessage(kSelectLabel);
        return;
    }
    // The caption box keeps the former caption until the next refresh.
    label->caption = marker;
    host_.ShowItem(*label);
}

void EditorCore::ShowTimeOnLabel() {
    PutMarkerOnLabel(kTimeCaption);
}

void EditorCore::ShowDateOnLabel() {
    PutMarkerOnLabel(kDateCaption);
}

}  // namespace quom
