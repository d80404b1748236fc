// Choosing items against the core: the tool palette, the component-ID dialog's model,
// selecting, the property refresh and the picture tool.
#include <gtest/gtest.h>

#include "editor/page/picture.h"
#include "tests/editor/core/pictures.h"
#include "tests/editor/core/stand_in_host.h"
#include "tests/editor/core/test_folders.h"

namespace {

namespace fs = std::filesystem;

using quom::ItemKind;
using quom::Tool;
using quom_test::CoreFixture;

constexpr quom::Colour kRed = quom::RgbColour(255, 0, 0);
constexpr quom::Colour kSilver = quom::RgbColour(0xC0, 0xC0, 0xC0);

TEST(Selection, StartsWithNothingSelectedAndThePanelsDefaults) {
    CoreFixture editor;
    const quom::PropertyPanel& panel = editor.core.panel();
    EXPECT_EQ(panel.selection, "No Item Selected");
    EXPECT_EQ(panel.caption, "");
    EXPECT_EQ(panel.action_holder, "NONE();");
    EXPECT_EQ(panel.swatch, kSilver);
    EXPECT_EQ(panel.font_size, "8");
    EXPECT_EQ(editor.core.tool(), Tool::Pointer);
    EXPECT_EQ(editor.core.SelectedItem(), nullptr);
    EXPECT_FALSE(editor.core.refresh_pending());
    EXPECT_TRUE(editor.ShowsTheCore());
}

// A tool and an ID select the item of that kind; the item stays where it waits.
TEST(Selection, ToolAndIdSelectTheItemOfThatKind) {
    struct Case {
        void (quom::EditorCore::*tool_click)();
        Tool tool;
        int id;
        const char* selected;
        const char* kind;
    };
    const Case cases[] = {
        {&quom::EditorCore::ChooseButtonTool, Tool::Button, 10, "Button0", "Button"},
        {&quom::EditorCore::ChooseButtonTool, Tool::Button, 1, "Button1", "Button"},
        {&quom::EditorCore::ChooseLabelTool, Tool::Label, 20, "Label00", "Label"},
        {&quom::EditorCore::ChooseLabelTool, Tool::Label, 13, "Label03", "Label"},
        {&quom::EditorCore::ChoosePictureTool, Tool::Picture, 11, "Picture01", "Picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        CoreFixture editor;
        std::string kind_shown;
        editor.host.windows.push_back([&] {
            kind_shown = editor.host.shown_id_kind;
            editor.core.ChooseId(c.id);
        });

        (editor.core.*c.tool_click)();

        EXPECT_EQ(kind_shown, c.kind);
        EXPECT_EQ(editor.core.panel().selection, c.selected);
        EXPECT_TRUE(editor.core.refresh_pending());
        EXPECT_EQ(editor.host.timer_ms, 100);
        EXPECT_EQ(editor.core.tool(), c.tool);
        const std::vector<std::string> windows = editor.host.Events("modal");
        EXPECT_EQ(windows, std::vector<std::string>{"id"});
        EXPECT_EQ(editor.host.Events("close"), std::vector<std::string>{"id"});
        ASSERT_NE(editor.core.SelectedItem(), nullptr);
        EXPECT_EQ(editor.core.SelectedItem()->top, -200);
        EXPECT_TRUE(editor.Errors().empty());
        EXPECT_TRUE(editor.ShowsTheCore());
    }
}

// The tool that shows as chosen cannot be clicked again; choosing the pointer or a
// press on the surface makes it clickable.
TEST(Selection, ChosenToolOpensTheDialogAgainOnlyAfterAnotherChoice) {
    CoreFixture editor;
    const auto asked = [&] { return editor.host.Events("modal").size(); };
    editor.core.ChooseButtonTool();
    EXPECT_EQ(asked(), 1u);
    editor.core.ChooseButtonTool();
    EXPECT_EQ(asked(), 1u);
    editor.core.ChoosePointerTool();
    EXPECT_EQ(editor.core.tool(), Tool::Pointer);
    editor.core.ChooseButtonTool();
    EXPECT_EQ(asked(), 2u);
    editor.core.Mouse({quom::MouseEvent::Kind::Press,
                       quom::kLeftButton,
                       quom::kLeftButton,
                       284,
                       164,
                       {quom::PointerPlace::Kind::Surface, {}}});
    editor.core.Mouse({quom::MouseEvent::Kind::Release,
                       quom::kLeftButton,
                       0,
                       284,
                       164,
                       {quom::PointerPlace::Kind::Surface, {}}});
    EXPECT_EQ(editor.core.tool(), Tool::Pointer);
    editor.core.ChooseButtonTool();
    EXPECT_EQ(asked(), 3u);
    // Another creating tool opens it at once.
    editor.core.ChooseLabelTool();
    EXPECT_EQ(asked(), 4u);
    EXPECT_TRUE(editor.ShowsTheCore());
}

TEST(Selection, ClosingTheIdDialogKeepsTheSelectionAndStartsNoRefresh) {
    CoreFixture editor;
    editor.SelectAndRefresh("Button2");
    editor.core.ChooseLabelTool();  // no step: closed with its close box
    EXPECT_EQ(editor.core.panel().selection, "Button2");
    EXPECT_FALSE(editor.core.refresh_pending());
    EXPECT_EQ(editor.core.tool(), Tool::Label);
    EXPECT_EQ(editor.core.id_kind(), "Label");
    EXPECT_TRUE(editor.ShowsTheCore());
}

// Each selection is followed by its refresh; fields the selected kind lacks keep what
// the item before put there.
TEST(Selection, RefreshFillsOnlyTheFieldsOfTheSelectedKind) {
    struct Case {
        const char* what;
        std::vector<std::string> selections;
        const char* caption;
        const char* action;
        quom::Colour swatch;
        const char* font_size;
    };
    const Case cases[] = {
        {"button", {"Button5"}, "Go", "Beep();", kSilver, "14"},
        {"label", {"Label7"}, "Hi", "Exit();", kRed, "20"},
        {"picture alone", {"Picture3"}, "", "Wait(1);", kSilver, "8"},
        {"picture after a label", {"Label7", "Picture3"}, "Hi", "Wait(1);", kRed, "20"},
        {"button after a label", {"Label7", "Button5"}, "Go", "Beep();", kRed, "14"},
        {"a fresh item shows its defaults",
         {"Label7", "Button01"},
         "Button01",
         "NONE();",
         kRed,
         "10"},
        // The selection is only a name: one that names no item refreshes nothing.
        {"a slot's name is no item", {"Label7", "Label10"}, "Hi", "Exit();", kRed, "20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CoreFixture editor;
        quom::Page& page = editor.core.page();
        quom::PageItem& button = page.Item(ItemKind::Button, 5);
        button.caption = "Go";
        button.action = "Beep();";
        button.font_size = 14;
        quom::PageItem& label = page.Item(ItemKind::Label, 7);
        label.caption = "Hi";
        label.action = "Exit();";
        label.font_size = 20;
        label.SetColour(kRed);
        page.Item(ItemKind::Picture, 3).action = "Wait(1);";
        editor.host.ShowPage(page);
        const std::string before = quom::FormatPageFile(page);
        for (const std::string& name : c.selections) editor.SelectAndRefresh(name);

        const quom::PropertyPanel& panel = editor.core.panel();
        EXPECT_EQ(panel.selection, c.selections.back());
        EXPECT_EQ(panel.caption, c.caption);
        EXPECT_EQ(panel.action_holder, c.action);
        EXPECT_EQ(panel.swatch, c.swatch);
        EXPECT_EQ(panel.font_size, c.font_size);
        // Selecting changes no item.
        EXPECT_EQ(quom::FormatPageFile(page), before);
        EXPECT_TRUE(editor.host.events.empty());
        EXPECT_TRUE(editor.ShowsTheCore());
    }
}

TEST(Selection, SelectionsWithinOneIntervalGiveOneRefreshForTheLast) {
    CoreFixture editor;
    editor.core.page().Item(ItemKind::Label, 7).caption = "Hi";
    editor.host.ShowPage(editor.core.page());
    editor.core.SelectItem("Button5");
    editor.core.SelectItem("Label7");
    // Switching on a timer that is on does not start it again.
    EXPECT_EQ(editor.host.timer_starts, 1);
    EXPECT_EQ(editor.host.timer_ms, 100);
    EXPECT_EQ(editor.core.panel().selection, "Label7");
    editor.FireTimer();
    EXPECT_EQ(editor.core.panel().caption, "Hi");
    EXPECT_FALSE(editor.core.refresh_pending());
    EXPECT_EQ(editor.host.timer_ms, 0);
    EXPECT_TRUE(editor.ShowsTheCore());
}

// The picture tool: the ID dialog (an ID, or closed), then the picture dialog (a file,
// or cancelled). Picture2 starts with a picture of its own.
TEST(Selection, PictureToolLoadsIntoTheSelectedPicture) {
    struct Case {
        const char* what;
        const char* selected_before;
        int id;            // 0: the ID dialog closed with its close box
        const char* file;  // in a folder of its own; empty: cancelled
        int changed_id;    // the picture that takes the file; 0: none
        const char* error;
    };
    const Case cases[] = {
        {"bitmap from another folder", "Button1", 11, "sun.bmp", 11, ""},
        {"dialog cancelled", "Button1", 11, "", 0, ""},
        {"no ID, a button selected", "Button1", 0, "sun.bmp", 0, ""},
        {"no ID, a picture selected before", "Picture2", 0, "sun.bmp", 2, ""},
        {"damaged bitmap", "Button1", 2, "bad.bmp", 0, "Bitmap image is not valid."},
        {"unknown extension", "Button1", 2, "sun.txt", 0, "Unknown picture file extension (.txt)"},
        {"missing file", "Button1", 2, "gone.bmp", 0, "Cannot open file %s."},
#ifndef _WIN32
        {"name that reads as a folder elsewhere", "Button1", 2, "art\\sun.bmp", 0,
         "Picture file art\\sun.bmp is not in the page's folder."},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        quom_test::TemporaryFolder folder;
        const fs::path art = folder / "art";
        fs::create_directory(art);
        // On POSIX a backslash is a letter of a name; on Windows it is a separator.
        std::vector<std::string> names = {"sun.bmp", "sun.txt"};
#ifndef _WIN32
        names.push_back("art\\sun.bmp");
#endif
        for (const std::string& name : names)
            quom_test::WriteBytes(art / name, quom_test::BitmapFile(5, 3));
        quom_test::WriteBytes(art / "bad.bmp", "BMjunk");
        quom_test::WriteBytes(folder / "old.bmp", quom_test::BitmapFile(1, 1));
        CoreFixture editor;
        quom::PageItem& picture2 = editor.core.page().Item(ItemKind::Picture, 2);
        picture2.picture = quom::LoadPictureFile(folder / "old.bmp", "old.bmp");
        picture2.slot_text = "old.bmp";
        editor.host.ShowPage(editor.core.page());
        const quom::Page before = editor.core.page();
        editor.SelectAndRefresh(c.selected_before);
        if (c.id != 0) editor.host.windows.push_back([&] { editor.core.ChooseId(c.id); });
        const fs::path chosen = art / c.file;
        if (std::string(c.file).empty()) {
            editor.host.files = {std::nullopt};
        } else {
            editor.host.files = {chosen};
        }

        editor.core.ChoosePictureTool();

        ASSERT_EQ(editor.host.file_dialogs.size(), 1u);
        EXPECT_EQ(editor.host.file_dialogs[0].title, "Select Picture");
        std::string error = c.error;
        if (const auto at = error.find("%s"); at != std::string::npos)
            error.replace(at, 2, quom::PathText(chosen));
        EXPECT_EQ(editor.Errors(),
                  error.empty() ? std::vector<std::string>{} : std::vector<std::string>{error});
        for (int n = 1; n <= quom::kItemsPerKind; ++n) {
            const quom::PageItem& now = editor.core.page().Item(ItemKind::Picture, n);
            const quom::PageItem& old = before.Item(ItemKind::Picture, n);
            if (n != c.changed_id) {
                EXPECT_TRUE(now.picture == old.picture && now.slot_text == old.slot_text) << n;
                continue;
            }
            // Only the bare name goes into the slot; the item shows the picture at once.
            EXPECT_EQ(now.slot_text, "sun.bmp");
            EXPECT_EQ(now.picture.bytes, quom_test::BitmapFile(5, 3));
            EXPECT_EQ(now.picture.width, 5);
        }
        // The dialog opens on the file chosen last.
        if (!std::string(c.file).empty()) {
            EXPECT_EQ(editor.core.picture_dialog().file_name, chosen);
        }
        // Nothing is written until the page is saved.
        EXPECT_EQ(std::distance(fs::directory_iterator(art), fs::directory_iterator()),
                  static_cast<std::ptrdiff_t>(names.size()) + 1);
        EXPECT_TRUE(editor.ShowsTheCore());
    }
}

// The slot holds the chosen file's name as a page text, so that Save writes the picture
// under the name the user chose. Regression (Windows): a page text named its file
// through the run-time's narrow paths, which take each byte for the character of its
// number, so the slot of "café €.bmp" named "café \u0080.bmp" and Save wrote the
// picture under a name nobody chose.
TEST(Selection, PictureChosenUnderAnAccentedNameIsSavedUnderIt) {
    quom_test::CurrentFolderKept kept;
    quom_test::TemporaryFolder folder;
    const fs::path name = quom::TextPath("caf\xC3\xA9 \xE2\x82\xAC.bmp");  // café €.bmp
    quom_test::WriteBytes(folder.path() / name, quom_test::BitmapFile(2, 2));
    CoreFixture editor;
    editor.host.windows.push_back([&] { editor.core.ChooseId(3); });
    editor.host.files = {folder.path() / name};
    editor.core.ChoosePictureTool();
#ifndef _WIN32
    EXPECT_EQ(editor.core.page().Item(ItemKind::Picture, 3).slot_text, "caf\xE9 \x80.bmp");
#endif

    fs::create_directory(folder / "out");
    editor.host.files = {folder / "out" / "page"};
    editor.core.SavePage();
    EXPECT_TRUE(editor.Errors().empty());
    EXPECT_EQ(quom_test::ReadBytes(folder.path() / "out" / name), quom_test::BitmapFile(2, 2));
}

}  // namespace
