// The editor's core: its state at start, and the toolbar's commands.
#include "editor/shell/editor_core.h"

#include <system_error>

#include "editor/page/page_file.h"
#include "editor/page/quom_error.h"
#include "editor/page/save_target.h"
#include "editor/shell/error_handler.h"
#include "places/path_text.h"
#include "places/program_folder.h"
#include "places/system_folders.h"

namespace quom {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPageFilter = "Visual Quom++ Page|*.qmx";
constexpr const char* kPictureFilter =
    "All (*.bmp;*.ico;*.emf;*.wmf)|*.bmp;*.ico;*.emf;*.wmf|Bitmaps (*.bmp)|*.bmp|"
    "Icons (*.ico)|*.ico|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf";
constexpr Colour kSilver = RgbColour(0xC0, 0xC0, 0xC0);
// The size dialog's sample the first time it opens.
constexpr int kSampleStartWidth = 105;
constexpr int kSampleStartHeight = 73;

fs::path Absolute(const fs::path& file) {
    std::error_code error;
    fs::path absolute = fs::absolute(file, error);
    return error ? file : absolute;
}

// A file chosen in the open or save dialog leaves its folder as the current
// directory. The dialog returns existing folders only, so a failure here has no
// message of its own.
void EnterFolderOf(const fs::path& file) {
    try {
        EnterFolder(file.parent_path());
    } catch (const IoError&) {
    }
}

// Enters folder, then has the host start program by its bare name, looked for in the
// program folder first. Throws IoError only when the folder cannot be entered; a
// program that is missing or does not start is ignored.
void StartSibling(EditorHost& host, const fs::path& program_folder, const fs::path& folder,
                  const std::string& program) {
    EnterFolder(folder);
    host.StartProgram(program, program_folder);
}

}  // namespace

EditorCore::EditorCore(EditorHost& host) : host_(host) {
    panel_.selection = kNoItemSelected;
    panel_.action_holder = kNoAction;
    panel_.swatch = kSilver;
    panel_.font_size = "8";
    open_dialog_ = {"Open Page", kPageFilter, {}, false};
    save_dialog_ = {"Save Page", kPageFilter, {}, false};
    picture_dialog_ = {"Select Picture", kPictureFilter, {}, true};
    size_sample_ = {"Button", kSampleStartWidth, kSampleStartHeight};
}

void EditorCore::ShowAll() {
    host_.ShowPage(page_);
    host_.ShowPanel(panel_, kAllPanelFields);
    host_.ShowTool(tool_);
    host_.ShowIdKind(id_kind_);
    host_.ShowSizeSample(size_sample_);
    host_.ShowEventLines(event_editor_.lines());
}

void EditorCore::PageCommand(const std::function<void()>& command) {
    RunCommand(host_, command);
    host_.ShowPage(page_);
}

// New and Open keep the selection, but the panel and the holder must then show the
// selected item of the page now held: otherwise the next keystroke in the caption box,
// or an OK in the event editor, writes the former page's text into this one.
void EditorCore::NewPage() {
    PageCommand([this] { page_.Reset(); });
    ShowSelectedItem();
}

void EditorCore::OpenPage() {
    bool page_touched = false;
    PageCommand([this, &page_touched] { ReadPage(page_touched); });
    // Also after a read that failed partway: what it read before the error stays.
    if (page_touched) ShowSelectedItem();
}

void EditorCore::SavePage() {
    PageCommand([this] { WritePage(); });
}

void EditorCore::TestPage() {
    PageCommand([this] { WriteTestPage(); });
}

void EditorCore::StartHelp() {
    PageCommand([this] { StartSiblingIn(kHelpFolder, kHelpProgram); });
}

void EditorCore::StartCompiler() {
    PageCommand([this] { StartSiblingIn(kCompilerFolder, kCompilerProgram); });
}

void EditorCore::ShowAbout() {
    host_.ShowAbout();
}

void EditorCore::Exit() {
    host_.EndProgram();
}

void EditorCore::ReadPage(bool& page_touched) {
    const std::optional<fs::path> chosen = host_.ChooseFileToOpen(open_dialog_);
    if (!chosen) return;
    open_dialog_.file_name = *chosen;
    const fs::path file = Absolute(*chosen);
    EnterFolderOf(file);
    page_touched = true;
    ReadPageFile(page_, file, file.parent_path());
}

void EditorCore::WritePage() {
    const std::optional<fs::path> chosen = host_.ChooseFileToSave(save_dialog_);
    if (!chosen) return;
    save_dialog_.file_name = *chosen;
    const fs::path file = Absolute(*chosen);
    EnterFolderOf(file);

    // The question names the file that will really be written: a name typed without
    // ".qmx" whose page file exists is confirmed too.
    const SaveTarget target = ResolveSaveTarget(PathText(file), [](const std::string& name) {
        std::error_code error;
        return fs::is_regular_file(TextPath(name), error);
    });
    if (target.confirm && host_.Confirm("OK to overwrite " + target.file) != Answer::Yes) return;
    WritePagePictures(page_, file.parent_path());
    WritePageFile(page_, TextPath(target.file));
}

void EditorCore::WriteTestPage() {
    const fs::path program_folder = ProgramFolderOf(host_.ProgramFile());
    const fs::path folder = TestFolder(program_folder);
    WritePagePictures(page_, folder);
    WritePageFile(page_, folder / kFirstPageName);
    StartSibling(host_, program_folder, folder, kPlayerProgram);
}

void EditorCore::StartSiblingIn(const char* folder, const char* program) {
    const fs::path program_folder = ProgramFolderOf(host_.ProgramFile());
    StartSibling(host_, program_folder, SiblingFolder(program_folder, folder), program);
}

}  // namespace quom
