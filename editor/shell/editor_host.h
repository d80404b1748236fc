// What the editor's core asks of a front end: showing the model (an item, the page,
// the property panel, the tool palette, the contents of the editor's own windows), the
// refresh timer, the running program and the programs it starts, and every modal
// question and window. Each front end implements it (editor/shell/qt on Linux,
// editor/shell/win32 on Windows); tests stand in for it.
//
// Texts handed to the host are UTF-8, except page texts, which stay code page 1252
// bytes until the front end shows them: captions, action texts, the property panel's
// texts and the input box's texts (its answers become page texts).
//
// Every call runs to its end before it returns. The dialogs and windows are modal: the
// call returns once the user has closed them, and while one is open the front end
// hands the core only the events of that dialog or window.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/page/colour.h"
#include "editor/page/page.h"

namespace quom {

// Title of the main window, of the program's message boxes and of the error box.
inline constexpr const char* kProgramTitle = "Visual Quom++";

// The tools of the palette, left to right.
enum class Tool { Pointer, Button, Label, Picture };

// The editor's own modal windows besides the About box.
enum class EditorWindow {
    IdDialog,    // "Question": the twenty ID buttons
    SizeDialog,  // "Select size": the sample whose corner is dragged
    EventEditor  // "On Click Event": the statement list
};

// What the confirmation box answered.
enum class Answer { Yes, No, Cancel };

// A file dialog as a command sets it up. The filter is written as pairs
// "description|patterns|description|patterns".
struct FileDialogSetup {
    std::string title;                // UTF-8
    std::string filter;               // UTF-8
    std::filesystem::path file_name;  // shown when the dialog opens
    bool preview = false;             // shows the picture of the file under the cursor
};

// The property panel of the main window as the core holds it.
struct PropertyPanel {
    std::string selection;      // sel: an item's name, or "No Item Selected"
    std::string caption;        // Edit1: the caption box's text (code page 1252)
    std::string action_holder;  // Label3D4: never shown (code page 1252)
    Colour swatch = 0;          // Shape1: the colour swatch
    std::string font_size;      // Label26: as typed into the font size box (code page 1252)
};

// Which fields of the property panel a ShowPanel call brings up to date.
enum PanelField : unsigned {
    kSelectionField = 1,
    kCaptionField = 2,
    kActionHolderField = 4,
    kSwatchField = 8,
    kFontSizeField = 16,
    kAllPanelFields = 31,
};

// The size dialog's sample: a panel whose top-left corner stays at (8, 8) of the
// dialog, captioned with the name of the button its size is for.
struct SizeSample {
    std::string caption;
    int width = 0;
    int height = 0;
};

// Mouse buttons, one bit each.
enum MouseButton : unsigned {
    kLeftButton = 1,
    kRightButton = 2,
    kMiddleButton = 4,
    kOtherButton = 8,  // any further button
};

// What lies under the pointer in the main window, as the front end sees it.
struct PointerPlace {
    enum class Kind {
        Elsewhere,   // a control, the toolbar, the left column, outside the window
        Surface,     // the design surface's bare area
        Background,  // the main window's bare background around the surface
        Item,        // one of the 60 items on the surface
    };
    Kind kind = Kind::Elsewhere;
    std::string item;  // the item's name, for Kind::Item
};

// One mouse event of the main window. Positions are in the main window's client area.
// For a press, buttons holds the pressed button too; for a release, no longer the
// released one. A double click is a press.
struct MouseEvent {
    enum class Kind { Press, Move, Release };
    Kind kind = Kind::Move;
    unsigned button = 0;   // the button pressed or released; 0 for a move
    unsigned buttons = 0;  // the buttons held after the event
    int x = 0;
    int y = 0;
    PointerPlace under;
};

class EditorHost {
  public:
    virtual ~EditorHost() = default;

    // ---- Showing the model. None of these can fail.

    // One item's widget in line with the item: place, size, caption, font, colour,
    // picture.
    virtual void ShowItem(const PageItem& item) = 0;
    // The whole design surface in line with the page: its size and colour, every item
    // and every picture-file slot.
    virtual void ShowPage(const Page& page) = 0;
    // Only the surface's size changed (its corner is being dragged).
    virtual void ShowPageSize(const Page& page) = 0;
    // The fields (PanelField bits) of the property panel. Showing the caption box's
    // text is no edit: the front end reports nothing back for it.
    virtual void ShowPanel(const PropertyPanel& panel, unsigned fields) = 0;
    // The tool that shows as chosen on the palette; the other three can be clicked.
    virtual void ShowTool(Tool tool) = 0;
    // The component-ID dialog's hidden kind prefix ("Button", "Label", "Picture").
    virtual void ShowIdKind(std::string_view prefix) = 0;
    // The size dialog's sample: its caption and size.
    virtual void ShowSizeSample(const SizeSample& sample) = 0;
    // The event editor's statement list, replaced by lines (code page 1252). Showing
    // them is no edit: the front end reports nothing back for it.
    virtual void ShowEventLines(const std::vector<std::string>& lines) = 0;
    // One line added at the end of the statement list.
    virtual void AppendEventLine(const std::string& line) = 0;

    // ---- The refresh timer: one timer of the window system.

    // Switches the timer on: every ms milliseconds, from the event loop and never from
    // inside this call, the front end calls EditorCore::RefreshPanel until the timer
    // is switched off.
    virtual void StartRefreshTimer(int ms) = 0;
    virtual void StopRefreshTimer() = 0;

    // ---- The running program and the programs it starts.

    // The full path of the running program file; empty when the system cannot tell.
    virtual std::filesystem::path ProgramFile() const = 0;
    // Starts program, a bare file name, without arguments and without waiting, in the
    // current folder, looked for as the system looks for a bare name: in
    // program_folder (the editor's own folder) first, then in the current folder, then
    // on the search path. Returns false when the program is missing or does not start;
    // the editor ignores that, as it ignores everything the program does afterwards.
    virtual bool StartProgram(const std::string& program,
                              const std::filesystem::path& program_folder) = 0;
    // Ends the program once the current event is over: every window closes.
    virtual void EndProgram() = 0;

    // ---- Modal questions.

    // A plain message box titled kProgramTitle, OK only.
    virtual void ShowMessage(const std::string& text) = 0;
    // The general error handler's box: kProgramTitle, the error icon, OK.
    virtual void ShowError(const std::string& text) = 0;
    // "Confirm", question icon, Yes / No / Cancel; closing the box is Cancel.
    virtual Answer Confirm(const std::string& text) = 0;
    // The chosen file's full path, or nothing when the user cancelled. The dialog
    // neither checks that the file exists nor asks before an overwrite nor adds an
    // extension.
    virtual std::optional<std::filesystem::path> ChooseFileToOpen(const FileDialogSetup& setup) = 0;
    virtual std::optional<std::filesystem::path> ChooseFileToSave(const FileDialogSetup& setup) = 0;
    // The input box (code page 1252 throughout): caption, one prompt line and a field of
    // at most 255 characters that starts with default_text, all of it selected.
    // Returns the field's text on OK, default_text on Cancel or when it is closed.
    virtual std::string InputBox(std::string_view caption, std::string_view prompt,
                                 std::string_view default_text) = 0;
    // The system's colour dialog opened on initial: the chosen colour (RGB), or nothing
    // when the user cancelled.
    virtual std::optional<Colour> ChooseColour(Colour initial) = 0;
    // Shows one of the editor's own windows modally, as the core last had it shown;
    // returns once it has closed, by CloseModal or by its close box.
    virtual void ShowModal(EditorWindow window) = 0;
    // Closes a window shown by ShowModal; nothing happens when it is not open.
    virtual void CloseModal(EditorWindow window) = 0;
    // The About box, modal; it holds nothing of the editor's.
    virtual void ShowAbout() = 0;
};

}  // namespace quom
