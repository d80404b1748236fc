// The toolbar's commands against the core: New, Open, Save, Test, Help, Compile,
// About and Exit, the program folder rules and the error box's text.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "editor/page/page_file.h"
#include "editor/page/picture.h"
#include "editor/page/quom_error.h"
#include "editor/shell/error_handler.h"
#include "places/program_folder.h"
#include "tests/editor/core/pictures.h"
#include "tests/editor/core/stand_in_host.h"
#include "tests/editor/core/test_folders.h"

namespace {

namespace fs = std::filesystem;

using quom::Answer;
using quom::ItemKind;
using quom_test::CoreFixture;
using quom_test::TemporaryFolder;

quom::Page DefaultPage() {
    quom::Page page;
    page.Reset();
    return page;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

std::vector<std::string> Lines(const quom::Page& page) {
    std::vector<std::string> lines;
    for (int n = 1; n <= quom::kPageFileLines; ++n)
        lines.push_back(quom::PageLineText(page, quom::PageLineAt(n)));
    return lines;
}

TEST(PageCommands, NewEmptiesThePageAndKeepsTheSelection) {
    CoreFixture editor;
    quom::Page& page = editor.core.page();
    quom::PageItem& button = page.Item(ItemKind::Button, 4);
    button.top = 30;
    button.left = 12;
    button.width = 90;
    button.caption = "Go";
    button.action = "Beep();";
    button.font_size = 14;
    page.Item(ItemKind::Picture, 5).slot_text = "sun.bmp";
    page.Item(ItemKind::Picture, 5).picture = quom::Picture{};
    page.Item(ItemKind::Label, 3).action = "Exit();";
    editor.SelectAndRefresh("Label3");
    const quom::PropertyPanel panel = editor.core.panel();

    editor.core.NewPage();

    EXPECT_EQ(button.top, -200);
    EXPECT_EQ(button.caption, "Button4");
    EXPECT_EQ(button.action, "NONE();");
    EXPECT_EQ(button.left, 12);
    EXPECT_EQ(button.width, 90);
    EXPECT_EQ(button.font_size, 14);
    EXPECT_FALSE(page.Item(ItemKind::Picture, 5).HasSlotFile());
    EXPECT_TRUE(page.Item(ItemKind::Picture, 5).picture == quom::PlaceholderPicture());
    // The selection stays; the panel and the holder show the emptied item.
    EXPECT_EQ(editor.core.panel().selection, "Label3");
    EXPECT_EQ(panel.action_holder, "Exit();");
    EXPECT_EQ(editor.core.panel().action_holder, "NONE();");
    EXPECT_EQ(editor.core.panel().caption, "Label3");
    EXPECT_TRUE(editor.host.events.empty());
    EXPECT_TRUE(editor.ShowsTheCore());
}

TEST(PageCommands, DialogsAreSetUpAsTheCommandsNeedThem) {
    CoreFixture editor;
    editor.core.OpenPage();
    editor.core.SavePage();
    ASSERT_EQ(editor.host.file_dialogs.size(), 2u);
    EXPECT_EQ(editor.host.file_dialogs[0].title, "Open Page");
    EXPECT_EQ(editor.host.file_dialogs[1].title, "Save Page");
    for (const quom::FileDialogSetup& setup : editor.host.file_dialogs) {
        EXPECT_EQ(setup.filter, "Visual Quom++ Page|*.qmx");
        EXPECT_FALSE(setup.preview);
        EXPECT_TRUE(setup.file_name.empty());
    }
    const quom::FileDialogSetup& picture = editor.core.picture_dialog();
    EXPECT_EQ(picture.title, "Select Picture");
    EXPECT_EQ(picture.filter,
              "All (*.bmp;*.ico;*.emf;*.wmf)|*.bmp;*.ico;*.emf;*.wmf|Bitmaps (*.bmp)|*.bmp|"
              "Icons (*.ico)|*.ico|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf");
    EXPECT_TRUE(picture.preview);
    EXPECT_TRUE(editor.Errors().empty());
}

// The save and open dialogs open on the name chosen in them last, and leave its folder
// as the current folder; a cancel keeps the name.
TEST(PageCommands, DialogsKeepTheirLastFileNameAndEnterItsFolder) {
    quom_test::CurrentFolderKept kept;
    TemporaryFolder folder;
    fs::create_directory(folder / "a");
    CoreFixture editor;
    editor.host.files = {folder / "a" / "page", std::nullopt};
    editor.core.SavePage();
    EXPECT_EQ(fs::current_path(), folder / "a");
    editor.core.SavePage();
    editor.host.files = {folder / "a" / "page.qmx"};
    editor.core.OpenPage();
    fs::current_path(folder.path());
    editor.core.OpenPage();

    const auto& dialogs = editor.host.file_dialogs;
    ASSERT_EQ(dialogs.size(), 4u);
    EXPECT_EQ(dialogs[1].file_name, folder / "a" / "page");
    EXPECT_EQ(dialogs[3].file_name, folder / "a" / "page.qmx");
    EXPECT_EQ(editor.core.save_dialog().file_name, folder / "a" / "page");
    EXPECT_EQ(quom_test::ReadBytes(folder / "a" / "page.qmx"), quom::FormatPageFile(DefaultPage()));
    EXPECT_TRUE(editor.Errors().empty());
}

// Which file Save writes for the name typed, and when it asks first.
TEST(PageCommands, SaveAsksBeforeReplacingTheFileItWrites) {
    struct Case {
        const char* what;
        const char* typed;
        Answer answer;
        const char* asked_about;  // empty: no question
        const char* written;      // empty: nothing written
    };
    const Case cases[] = {
        {"new name gets the extension", "fresh", Answer::Yes, "", "fresh.qmx"},
        {"new name with extension gets another", "fresh.qmx", Answer::Yes, "", "fresh.qmx.qmx"},
        {"existing name typed in full, Yes", "page.qmx", Answer::Yes, "page.qmx", "page.qmx"},
        {"existing name typed in full, No", "page.qmx", Answer::No, "page.qmx", ""},
        // Typing the name without ".qmx" still replaces page.qmx: that is asked too.
        {"extension left off, Yes", "page", Answer::Yes, "page.qmx", "page.qmx"},
        {"extension left off, Cancel", "page", Answer::Cancel, "page.qmx", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        quom_test::CurrentFolderKept kept;
        TemporaryFolder folder;
        const std::string old_bytes = "an older page\r\n";
        quom_test::WriteBytes(folder / "page.qmx", old_bytes);
        CoreFixture editor;
        editor.core.page().Item(ItemKind::Label, 2).caption = "changed";
        editor.host.files = {folder / c.typed};
        editor.host.confirms = {c.answer};

        editor.core.SavePage();

        const std::vector<std::string> asked = editor.host.Events("confirm");
        if (std::string(c.asked_about).empty()) {
            EXPECT_TRUE(asked.empty());
        } else {
            EXPECT_EQ(asked, std::vector<std::string>{"OK to overwrite " +
                                                      quom::PathText(folder / c.asked_about)});
        }
        if (std::string(c.written).empty()) {
            EXPECT_EQ(quom_test::ReadBytes(folder / "page.qmx"), old_bytes);
            EXPECT_FALSE(fs::exists(folder / "page.qmx.qmx"));
        } else {
            EXPECT_EQ(quom_test::ReadBytes(folder / c.written),
                      quom::FormatPageFile(editor.core.page()));
        }
        EXPECT_TRUE(editor.Errors().empty());
    }
}

// Save and Open end in the error box when they fail; what came before stays applied,
// and the page shown is the page the core holds.
TEST(PageCommands, FailuresEndTheCommandInTheErrorBox) {
    struct Case {
        const char* what;
        bool save;            // else Open
        const char* chosen;   // in the case's folder
        int line;             // Open: 1-based line of the default page replaced; 0 none
        const char* text;     // the line's new text
        const char* message;  // the error box's text
    };
    const Case cases[] = {
        {"save into a missing folder", true, "gone/page", 0, "", "Invalid filename."},
        {"open of a name without its extension", false, "page", 0, "", "File not found."},
        {"a bad number", false, "page.qmx", 21, "abc", "'abc' is not a valid integer value."},
        {"a missing picture", false, "page.qmx", 111, "gone.bmp", "Cannot open file gone.bmp."},
        {"a slot without extension", false, "page.qmx", 111, "house",
         "Unknown picture file extension (.)"},
        {"a picture outside the page's folder", false, "page.qmx", 111, "../bad.bmp",
         "Picture file ../bad.bmp is not in the page's folder."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        quom_test::CurrentFolderKept kept;
        TemporaryFolder folder;
        std::vector<std::string> lines = Lines(DefaultPage());
        lines[0] = "Hello";  // Button1's caption: applied before any failure
        if (c.line != 0) lines[c.line - 1] = c.text;
        quom_test::WriteBytes(folder / "page.qmx", JoinLines(lines));
        CoreFixture editor;
        editor.host.files = {folder / c.chosen};

        if (c.save) {
            editor.core.SavePage();
        } else {
            editor.core.OpenPage();
        }

        EXPECT_EQ(editor.Errors(), std::vector<std::string>{c.message});
        if (c.save) {
            EXPECT_FALSE(fs::exists(folder / "gone"));
        } else if (c.line != 0) {
            EXPECT_EQ(editor.core.page().Item(ItemKind::Button, 1).caption, "Hello");
            EXPECT_EQ(editor.core.page().width, 329);  // line 121: never reached
        }
        EXPECT_TRUE(editor.ShowsTheCore());
    }
}

// New and Open keep the selection, and the panel and the action holder then show the
// selected item of the page now held. Before, they kept the former page's texts, and
// the next keystroke in the caption box, an OK in the event editor or a cancelled label
// colour wrote them into the page just loaded.
TEST(PageCommands, NewAndOpenShowTheSelectedItemOfThePageNowHeld) {
    enum class Command { New, Open, OpenCancelled, OpenFailingPartway };
    struct Case {
        const char* what;
        Command command;
        const char* selected;  // "" for none
        // The panel afterwards.
        const char* caption;
        const char* holder;
    };
    // The page in the editor before the command holds Button1 "Back" with
    // StartPage(intro.qmx); and a red Label2 "Old"; intro.qmx holds Button1 "Next page"
    // with StartPage(second.qmx); and a blue Label2 "New".
    const Case cases[] = {
        {"Open with a button selected", Command::Open, "Button1", "Next page",
         "StartPage(second.qmx);"},
        {"Open with a label selected", Command::Open, "Label2", "New", "Beep();"},
        {"New with a button selected", Command::New, "Button1", "Button1", "NONE();"},
        {"New with a label selected", Command::New, "Label2", "Label2", "NONE();"},
        {"Open with nothing selected", Command::Open, "", "Back", "StartPage(intro.qmx);"},
        {"a cancelled Open", Command::OpenCancelled, "Button1", "Back", "StartPage(intro.qmx);"},
        {"an Open that fails after the caption", Command::OpenFailingPartway, "Button1",
         "Next page", "StartPage(intro.qmx);"},
    };
    const quom::Colour red = quom::RgbColour(255, 0, 0);
    const quom::Colour blue = quom::RgbColour(0, 0, 255);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        quom_test::CurrentFolderKept kept;
        quom_test::ScratchFolder scratch;
        TemporaryFolder folder;
        quom::Page intro = DefaultPage();
        intro.Item(ItemKind::Button, 1).caption = "Next page";
        intro.Item(ItemKind::Button, 1).action = "StartPage(second.qmx);";
        intro.Item(ItemKind::Label, 2).caption = "New";
        intro.Item(ItemKind::Label, 2).action = "Beep();";
        intro.Item(ItemKind::Label, 2).SetColour(blue);
        std::vector<std::string> lines = Lines(intro);
        // Button1's caption (line 1) is read; its left (line 21) fails, so its action
        // (line 61) is never reached.
        if (c.command == Command::OpenFailingPartway) lines[20] = "abc";
        quom_test::WriteBytes(folder / "intro.qmx", JoinLines(lines));

        CoreFixture editor;
        quom::Page& page = editor.core.page();
        page.Item(ItemKind::Button, 1).caption = "Back";
        page.Item(ItemKind::Button, 1).action = "StartPage(intro.qmx);";
        page.Item(ItemKind::Label, 2).caption = "Old";
        page.Item(ItemKind::Label, 2).action = "StartPage(intro.qmx);";
        page.Item(ItemKind::Label, 2).SetColour(red);
        editor.host.ShowPage(page);
        editor.SelectAndRefresh("Button1");  // the holder and caption of the old page
        const std::string selected = *c.selected != '\0' ? c.selected : quom::kNoItemSelected;
        editor.SelectAndRefresh(selected);

        if (c.command == Command::New) {
            editor.core.NewPage();
        } else {
            if (c.command != Command::OpenCancelled) editor.host.files = {folder / "intro.qmx"};
            editor.core.OpenPage();
        }

        EXPECT_EQ(editor.core.panel().selection, selected);
        EXPECT_EQ(editor.core.panel().caption, c.caption);
        EXPECT_EQ(editor.core.panel().action_holder, c.holder);
        EXPECT_TRUE(editor.ShowsTheCore());
        const quom::Page before = editor.core.page();

        // What the next keystroke, a cancelled label colour and an OK in the event editor
        // then store.
        const std::string typed = editor.core.panel().caption + "!";
        editor.host.shown_panel.caption = typed;  // the box shows what was typed
        editor.core.TypeCaption(typed);
        editor.core.ChangeLabelColour();
        editor.host.windows.push_back([&] { editor.core.ConfirmEventStatements(); });
        editor.core.OpenEventEditor();

        if (const quom::PageItem* item = editor.core.SelectedItem()) {
            const quom::PageItem& held = *before.pool().Find(item->name);
            EXPECT_EQ(item->caption, held.caption + "!");
            EXPECT_EQ(item->action, held.action);
            EXPECT_EQ(item->colour(), held.colour());
        } else {
            EXPECT_EQ(quom::FormatPageFile(editor.core.page()), quom::FormatPageFile(before));
        }
        EXPECT_TRUE(editor.ShowsTheCore());
    }
}

TEST(PageCommands, SavedPageOpensAgainTheSame) {
    quom_test::CurrentFolderKept kept;
    TemporaryFolder folder;
    quom_test::WriteBytes(folder / "sun.bmp", quom_test::BitmapFile(5, 3));
    CoreFixture first;
    quom::Page& page = first.core.page();
    page.width = 300;
    page.SetColour(quom::RgbColour(0, 128, 128));
    page.Item(ItemKind::Button, 1).caption = "caf\xE9";
    page.Item(ItemKind::Label, 11).caption = " Hello ";
    quom::PageItem& picture = page.Item(ItemKind::Picture, 20);
    picture.picture = quom::LoadPictureFile(folder / "sun.bmp", "sun.bmp");
    picture.slot_text = "sun.bmp";
    fs::create_directory(folder / "kept");
    first.host.files = {folder / "kept" / "page"};
    first.core.SavePage();
    ASSERT_TRUE(first.Errors().empty());
    EXPECT_EQ(quom_test::ReadBytes(folder / "kept" / "sun.bmp"), quom_test::BitmapFile(5, 3));

    CoreFixture second;
    second.host.files = {folder / "kept" / "page.qmx"};
    second.core.OpenPage();
    EXPECT_TRUE(second.Errors().empty());
    EXPECT_EQ(quom::FormatPageFile(second.core.page()), quom::FormatPageFile(page));
    EXPECT_TRUE(second.core.page().Item(ItemKind::Picture, 20).picture == picture.picture);
    EXPECT_TRUE(second.ShowsTheCore());
}

// A program folder below a case's folder, with one sibling folder or none.
struct Kit {
    TemporaryFolder root;
    fs::path program_folder;
    explicit Kit(const std::string& sibling) : program_folder(root / "kit") {
        fs::create_directory(program_folder);
        if (!sibling.empty()) fs::create_directory(program_folder / sibling);
    }
};

// Help, Compile and Test enter their folder below the program folder and start their
// program there, looked for in the program folder first. A folder that cannot be
// entered ends the command with its error, and nothing starts.
TEST(PageCommands, SiblingProgramsStartInTheirFolder) {
    struct Case {
        const char* what;
        void (quom::EditorCore::*command)();
        const char* folder;   // made below the program folder; empty: none
        const char* program;  // started; empty: nothing
        const char* error;
    };
    const Case cases[] = {
        {"help", &quom::EditorCore::StartHelp, "help", "help.exe", ""},
        {"compile", &quom::EditorCore::StartCompiler, "compiler", "comp.exe", ""},
        {"test", &quom::EditorCore::TestPage, "temp", "run.exe", ""},
        {"help without its folder", &quom::EditorCore::StartHelp, "", "", "File not found."},
        {"compile without its folder", &quom::EditorCore::StartCompiler, "", "", "File not found."},
        // Test fails already where it writes the page.
        {"test without its folder", &quom::EditorCore::TestPage, "", "", "Invalid filename."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        quom_test::CurrentFolderKept kept;
        Kit kit(c.folder);
        CoreFixture editor;
        editor.host.program_file = kit.program_folder / "quom";
        const fs::path before = fs::current_path();

        (editor.core.*c.command)();

        if (std::string(c.program).empty()) {
            EXPECT_TRUE(editor.host.starts.empty());
            EXPECT_EQ(fs::current_path(), before);
        } else {
            ASSERT_EQ(editor.host.starts.size(), 1u);
            EXPECT_EQ(editor.host.starts[0].program, c.program);
            EXPECT_EQ(editor.host.starts[0].program_folder, kit.program_folder);
            EXPECT_EQ(editor.host.starts[0].current_folder, kit.program_folder / c.folder);
            EXPECT_EQ(fs::current_path(), kit.program_folder / c.folder);
        }
        const std::vector<std::string> errors = editor.Errors();
        if (std::string(c.error).empty()) {
            EXPECT_TRUE(errors.empty());
        } else {
            EXPECT_EQ(errors, std::vector<std::string>{c.error});
        }
    }
}

TEST(PageCommands, TestWritesThePageAndItsPicturesIntoTheTestFolder) {
    quom_test::CurrentFolderKept kept;
    Kit kit("temp");
    quom_test::WriteBytes(kit.program_folder / "temp" / "old.bmp", "left from before");
    quom_test::WriteBytes(kit.root / "art.bmp", quom_test::BitmapFile(2, 2));
    CoreFixture editor;
    editor.host.program_file = kit.program_folder / "quom";
    quom::PageItem& picture = editor.core.page().Item(ItemKind::Picture, 3);
    picture.picture = quom::LoadPictureFile(kit.root / "art.bmp", "art.bmp");
    picture.slot_text = "art.bmp";
    editor.core.page().Item(ItemKind::Button, 2).top = 5;

    editor.core.TestPage();

    const fs::path test_folder = kit.program_folder / "temp";
    EXPECT_TRUE(editor.Errors().empty());
    EXPECT_EQ(quom_test::ReadBytes(test_folder / "firstpag.qmx"),
              quom::FormatPageFile(editor.core.page()));
    EXPECT_EQ(quom_test::ReadBytes(test_folder / "art.bmp"), quom_test::BitmapFile(2, 2));
    EXPECT_TRUE(fs::exists(test_folder / "old.bmp"));
    // Test asks nothing.
    EXPECT_EQ(editor.host.events, std::vector<std::string>{"start:run.exe"});
}

#ifndef _WIN32
// A kit installed for the whole system has a temp/ its users cannot write: Test failed
// there with a write error instead of testing the page.
TEST(PageCommands, TestInAKitWhoseTempTakesNoFilesUsesTheUsersOwnFolder) {
    if (quom_test::RunningAsRoot()) GTEST_SKIP() << "root writes into any folder: run as a user";
    quom_test::CurrentFolderKept kept;
    Kit kit("temp");
    fs::permissions(kit.program_folder / "temp", fs::perms::owner_read | fs::perms::owner_exec);
    const fs::path cache = kit.root / "cache";
    quom_test::SetEnvironment("XDG_CACHE_HOME", cache.string());
    CoreFixture editor;
    editor.host.program_file = kit.program_folder / "quom";
    editor.core.TestPage();
    quom_test::UnsetEnvironment("XDG_CACHE_HOME");

    EXPECT_TRUE(editor.Errors().empty());
    const fs::path own = cache / "quom-kit" / "temp";
    EXPECT_EQ(quom_test::ReadBytes(own / "firstpag.qmx"), quom::FormatPageFile(editor.core.page()));
    ASSERT_EQ(editor.host.starts.size(), 1u);
    EXPECT_EQ(editor.host.starts[0].current_folder, own);
}
#endif

TEST(PageCommands, AboutShowsTheBoxAndExitEndsTheProgram) {
    CoreFixture editor;
    editor.core.ShowAbout();
    editor.core.Exit();
    EXPECT_EQ(editor.host.events, (std::vector<std::string>{"about:", "end:"}));
}

// The folder part of the running program's path, by the rules of both systems.
TEST(ProgramFolder, IsThePathUpToItsLastSeparator) {
    struct Case {
        const char* what;
        quom::PathRule rule;
        const char* program;
        const char* folder;
    };
    const Case cases[] = {
        {"nested", quom::kPosixPaths, "/opt/kit/quom", "/opt/kit"},
        {"at the root keeps the separator", quom::kPosixPaths, "/quom", "/"},
        {"separator after a separator is kept", quom::kPosixPaths, "/opt//quom", "/opt//"},
        {"no folder", quom::kPosixPaths, "quom", ""},
        {"a colon is a letter on POSIX", quom::kPosixPaths, "/kit/a:quom", "/kit"},
        {"a backslash is a letter on POSIX", quom::kPosixPaths, "/kit\\quom", "/"},
        {"Windows: nested", quom::kWindowsPaths, "C:\\kit\\quom.exe", "C:\\kit"},
        {"Windows: at the root of a drive", quom::kWindowsPaths, "C:\\quom.exe", "C:\\"},
        {"Windows: a drive without folder", quom::kWindowsPaths, "C:quom.exe", "C:"},
        {"Windows: a share", quom::kWindowsPaths, "\\\\server\\kit\\quom.exe", "\\\\server\\kit"},
        {"Windows: no folder", quom::kWindowsPaths, "quom.exe", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(quom::ProgramFolderText(std::string_view(c.program), c.rule), c.folder);
    }
}

TEST(ProgramFolder, SiblingFoldersAreJoinedByPlainConcatenation) {
#ifdef _WIN32
    EXPECT_EQ(quom::SiblingFolder("C:\\", "help"), fs::path("C:\\\\help"));
    EXPECT_EQ(quom::SiblingFolder("C:\\kit", "help"), fs::path("C:\\kit\\help"));
#else
    EXPECT_EQ(quom::SiblingFolder("/", "help").native(), "//help");
    EXPECT_EQ(quom::SiblingFolder("/kit", "help").native(), "/kit/help");
#endif
}

TEST(ErrorBox, AddsAFullStopAfterLaterCharacters) {
    struct Case {
        const char* message;
        const char* shown;
    };
    const Case cases[] = {
        {"File not found", "File not found."},
        {"I/O error 32", "I/O error 32."},
        {"'' is not", "'' is not."},  // a quote sorts before the stop
        {"extension (.)", "extension (.)"},
        {"Done.", "Done."},
        {"Trailing ", "Trailing "},
        {"", ""},
        {"caf\xC3\xA9", "caf\xC3\xA9."},  // a letter beyond ASCII sorts after it
    };
    for (const Case& c : cases) EXPECT_EQ(quom::ErrorBoxText(c.message), c.shown) << c.message;
}

TEST(ErrorBox, ShowsWhatEachErrorSays) {
    struct Case {
        const char* what;
        std::function<void()> failing;
        const char* shown;
    };
    const Case cases[] = {
        {"an editor error in the code page",
         [] { throw quom::QuomError("Cannot open file caf\xE9"); },
         "Cannot open file caf\xC3\xA9."},
        {"an input/output error", [] { throw quom::IoError(quom::kIoAccessDenied); },
         "File access denied."},
        {"memory", [] { throw std::bad_alloc(); }, "Out of memory."},
        {"anything else", [] { throw 42; }, "Unknown error."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        quom_test::StandInHost host;
        bool after = false;
        quom::RunCommand(host, [&] {
            c.failing();
            after = true;
        });
        EXPECT_FALSE(after);
        EXPECT_EQ(host.events, std::vector<std::string>{std::string("error:") + c.shown});
    }
}

}  // namespace
