// The main window's widgets brought in line with what the core shows them.
#include <algorithm>

#include <QSignalBlocker>

#include "editor/shell/qt/tform1.h"
#include "pageview/qt/model_text.h"

namespace quom {

void TForm1::MirrorItem(const PageItem& item) {
    switch (item.kind) {
        case ItemKind::Button:
            panel1_->Button(item.id)->Mirror(item);
            break;
        case ItemKind::Label:
            panel1_->Label(item.id)->Mirror(item);
            break;
        case ItemKind::Picture:
            panel1_->PictureItem(item.id)->Mirror(item);
            break;
    }
}

void TForm1::MirrorPageSize(const Page& page) {
    panel1_->resize(std::max(page.width, 0), std::max(page.height, 0));
}

void TForm1::MirrorPanel(const PropertyPanel& panel, unsigned fields) {
    if (fields & kSelectionField) sel_->setText(FromModelText(panel.selection));
    if (fields & kCaptionField) {
        // Showing a caption is no edit. The box may show less than the item holds (at
        // most 32,767 characters, a lone LF as a blank), so its text goes to the item
        // only once the person types or pastes.
        const QSignalBlocker showing_only(edit1_);
        edit1_->setText(FromModelText(panel.caption));
    }
    if (fields & kActionHolderField) label3d4_->setText(FromModelText(panel.action_holder));
    if (fields & kSwatchField) shape1_->SetColour(panel.swatch);
    if (fields & kFontSizeField) label26_->setText(FromModelText(panel.font_size));
}

void TForm1::MirrorTool(Tool tool) {
    palette_.ShowChosen(tool);
}

}  // namespace quom
