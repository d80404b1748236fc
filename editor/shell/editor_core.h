// The editor without any window: the page, the selection and its property panel, the
// tool palette, the moving rules, the commands of the toolbar and the property panel,
// the "On Click:" row and the models of the component-ID dialog, the size dialog and
// the event editor. It talks to a front end through EditorHost; the front end's event
// handlers forward here and its widgets only mirror what the core shows them.
//
// Every command runs under the general error handler: an error ends the command in
// the error box, and what the command did before it stays.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/actions/event_editor.h"
#include "editor/page/page.h"
#include "editor/shell/editor_geometry.h"
#include "editor/shell/editor_host.h"

namespace quom {

// The property panel is refreshed this long after a selection.
inline constexpr int kRefreshDelayMs = 100;

inline constexpr const char* kNoItemSelected = "No Item Selected";

class EditorCore final : public EventEditorHandlers {
  public:
    // Asks nothing of host until the first call; ShowAll brings a new front end in line.
    explicit EditorCore(EditorHost& host);
    EditorCore(const EditorCore&) = delete;
    EditorCore& operator=(const EditorCore&) = delete;

    // ---- What the core holds, for the front end's mirrors and for tests.
    Page& page() { return page_; }
    const Page& page() const { return page_; }
    const PropertyPanel& panel() const { return panel_; }
    Tool tool() const { return tool_; }
    const std::string& id_kind() const { return id_kind_; }
    const SizeSample& size_sample() const { return size_sample_; }
    const EventEditor& event_editor() const { return event_editor_; }
    const FileDialogSetup& open_dialog() const { return open_dialog_; }
    const FileDialogSetup& save_dialog() const { return save_dialog_; }
    const FileDialogSetup& picture_dialog() const { return picture_dialog_; }
    Colour colour_dialog_colour() const { return colour_dialog_colour_; }
    bool refresh_pending() const { return refresh_pending_; }
    bool dragging() const { return dragging_; }
    bool resizing() const { return resizing_; }
    bool sizing_sample() const { return sizing_sample_; }
    // The item the selection names, or nullptr ("No Item Selected").
    PageItem* SelectedItem();

    // Shows everything the core holds: once, when the front end's windows exist.
    void ShowAll();

    // ---- The toolbar.
    void NewPage();  // also the main window's first showing
    void OpenPage();
    void SavePage();
    void TestPage();
    void StartHelp();
    void StartCompiler();
    void ShowAbout();
    void Exit();

    // ---- The tool palette and the component-ID dialog.
    void ChoosePointerTool();
    void ChooseButtonTool();
    void ChooseLabelTool();
    // Asks for an ID and then, whatever happened there, for a picture file that goes
    // into the selected picture.
    void ChoosePictureTool();
    // An ID button (1..20) of the component-ID dialog: selects the item of the
    // dialog's kind and that ID, and closes the dialog.
    void ChooseId(int id);

    // ---- Selecting and the property refresh.
    // Selects the named item (an item's click, or an ID) and switches the refresh
    // timer on; a burst of selections gets one refresh, for the item selected last.
    void SelectItem(std::string_view name);
    // The timer's tick: the panel shows the selected item's caption, action, colour
    // and font size, as far as its kind has them; then the timer goes off.
    void RefreshPanel();

    // ---- The mouse on the main window: routes the event to the item, the design
    // surface or the background, by the rules of moving and sizing.
    void Mouse(const MouseEvent& event);
    // What the routing does on the surface (x, y relative to the surface) ...
    void StartDrag();
    void DragTo(int x, int y);
    void EndDrag();
    // ... and on the background (x, y in the main window's client area).
    void StartResize();
    void ResizeTo(int x, int y);
    void EndResize();

    // ---- The property panel.
    // The caption box's whole text after the user changed it (code page 1252).
    void TypeCaption(std::string text);
    void ChangeButtonSize();
    void ChangePageColour();
    void ChangeLabelColour();
    void ChangeFontSize();
    void ShowTimeOnLabel();
    void ShowDateOnLabel();

    // ---- The size dialog: dragging on its own surface (x, y in its client area) and OK.
    void PressOnSizeDialog();
    void DragSampleCorner(int x, int y);
    void ReleaseOnSizeDialog();
    void ConfirmButtonSize();

    // ---- The "On Click:" row.
    // An entry chosen in the action chooser; empty when typing selects no entry.
    void ChooseAction(std::string_view entry);
    // "...": the event editor on the action holder's text.
    void OpenEventEditor();

    // ---- The event editor's window.
    void ChooseEventStatement(std::string_view entry) override;
    void EditEventStatements(std::vector<std::string> lines) override;
    void ConfirmEventStatements() override;

  private:
    // Where a mouse event goes.
    enum class Target { None, Surface, Background, Item };

    // Runs a command under the error handler, then shows the whole page, whether the
    // command finished or not.
    void PageCommand(const std::function<void()>& command);
    // Sets page_touched once the page may have changed, also when the read then fails.
    void ReadPage(bool& page_touched);
    void WritePage();
    void WriteTestPage();
    void StartSiblingIn(const char* folder, const char* program);

    // The panel and the action holder take the selected item's own texts, as far as its
    // kind has them; nothing changes when no item is selected.
    void ShowSelectedItem();

    void ChooseTool(Tool tool);
    void ShowIdDialog(ItemKind kind);
    void LoadPictureIntoSelection();
    // The selected item when it is of kind, else nullptr.
    PageItem* SelectedOfKind(ItemKind kind);
    void PutMarkerOnLabel(const char* marker);

    static Target TargetOf(const PointerPlace& place);
    void PressOn(Target target, const MouseEvent& event);
    void MoveOrRelease(const MouseEvent& event);

    EditorHost& host_;
    Page page_;
    PropertyPanel panel_;
    Tool tool_ = Tool::Pointer;
    bool refresh_pending_ = false;  // Timer1 is on

    // The component-ID dialog's kind prefix.
    std::string id_kind_;
    // The dialogs keep their file names between uses; the colour dialog opens on the
    // colour last chosen in it.
    FileDialogSetup open_dialog_;
    FileDialogSetup save_dialog_;
    FileDialogSetup picture_dialog_;
    Colour colour_dialog_colour_ = 0;

    // Dragging and sizing, and where a left-button press holds the pointer.
    bool dragging_ = false;
    bool resizing_ = false;
    Target captured_by_ = Target::None;
    Target pressed_on_ = Target::None;  // gets the release
    // The item that took the last left-button press, for its click.
    std::string pressed_item_;

    SizeSample size_sample_;
    bool sizing_sample_ = false;

    EventEditor event_editor_;
};

}  // namespace quom
