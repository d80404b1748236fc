// The tool palette, the component-ID dialog, selecting items, the property refresh
// and the picture tool.
#include <string>

#include "editor/page/code_page.h"
#include "editor/page/picture.h"
#include "editor/shell/editor_core.h"

namespace quom {

namespace fs = std::filesystem;

PageItem* EditorCore::SelectedItem() {
    return page_.pool().Find(panel_.selection);
}

PageItem* EditorCore::SelectedOfKind(ItemKind kind) {
    PageItem* item = SelectedItem();
    return item != nullptr && item->kind == kind ? item : nullptr;
}

void EditorCore::ChooseTool(Tool tool) {
    tool_ = tool;
    host_.ShowTool(tool);
}

void EditorCore::ChoosePointerTool() {
    ChooseTool(Tool::Pointer);
}

// The tool that shows as chosen cannot be clicked again: to ask for another ID of
// the same kind the user first chooses another tool or presses on the surface.
void EditorCore::ChooseButtonTool() {
    if (tool_ == Tool::Button) return;
    ChooseTool(Tool::Button);
    ShowIdDialog(ItemKind::Button);
}

void EditorCore::ChooseLabelTool() {
    if (tool_ == Tool::Label) return;
    ChooseTool(Tool::Label);
    ShowIdDialog(ItemKind::Label);
}

void EditorCore::ChoosePictureTool() {
    if (tool_ == Tool::Picture) return;
    ChooseTool(Tool::Picture);
    ShowIdDialog(ItemKind::Picture);
    // The picture is asked for whatever happened in the component-ID dialog.
    PageCommand([this] { LoadPictureIntoSelection(); });
}

void EditorCore::ShowIdDialog(ItemKind kind) {
    id_kind_ = KindPrefix(kind);
    host_.ShowIdKind(id_kind_);
    host_.ShowModal(EditorWindow::IdDialog);
}

void EditorCore::ChooseId(int id) {
    if (id < 1 || id > kItemsPerKind) return;
    SelectItem(id_kind_ + IdSuffix(id));
    host_.CloseModal(EditorWindow::IdDialog);
}

void EditorCore::LoadPictureIntoSelection() {
    const std::optional<fs::path> chosen = host_.ChooseFileToOpen(picture_dialog_);
    if (!chosen) return;
    picture_dialog_.file_name = *chosen;
    PageItem* item = SelectedOfKind(ItemKind::Picture);
    if (item == nullptr) return;

    // The slot keeps only the file's own name: Save writes the picture beside the page
    // under that name. It is written after the picture has loaded, so a file that
    // fails leaves both the picture and the slot as they were.
    const std::string slot_text = PathPageText(chosen->filename());
    CheckBareFileName(slot_text);
    item->picture = LoadPictureFile(*chosen, PathPageText(*chosen));
    item->slot_text = slot_text;
}

void EditorCore::SelectItem(std::string_view name) {
    panel_.selection = std::string(name);
    host_.ShowPanel(panel_, kSelectionField);
    // Switching on a timer that is already on does not restart it: a burst of
    // selections gets one refresh, for the item selected last.
    if (refresh_pending_) return;
    refresh_pending_ = true;
    host_.StartRefreshTimer(kRefreshDelayMs);
}

void EditorCore::RefreshPanel() {
    ShowSelectedItem();
    refresh_pending_ = false;
    host_.StopRefreshTimer();
}

void EditorCore::ShowSelectedItem() {
    // A field that the selected kind lacks keeps what the item selected before it put
    // there.
    unsigned fields = 0;
    if (const PageItem* item = SelectedItem()) {
        const bool has_caption = item->kind != ItemKind::Picture;
        if (has_caption) {
            // Showing a caption is no edit: the box may show less than the item holds,
            // and the item keeps its caption until the user types.
            panel_.caption = item->caption;
            fields |= kCaptionField;
        }
        panel_.action_holder = item->action;
        fields |= kActionHolderField;
        if (item->kind == ItemKind::Label) {
            panel_.swatch = item->colour();
            fields |= kSwatchField;
        }
        if (has_caption) {
            panel_.font_size = std::to_string(item->font_size);
            fields |= kFontSizeField;
        }
    }
    if (fields != 0) host_.ShowPanel(panel_, fields);
}

}  // namespace quom
