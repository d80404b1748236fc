// The "On Click:" row and the event editor's model against the core: the chooser, the
// hidden action holder, the statement list, its scratch file and OK.
#include <gtest/gtest.h>

#include "tests/editor/core/stand_in_host.h"
#include "tests/editor/core/test_folders.h"

namespace {

namespace fs = std::filesystem;

using quom_test::CoreFixture;

// Every item's action but the one named, which may differ.
bool OthersUntouched(const quom::Page& page, const std::string& except) {
    for (const quom::PageItem& item : page.pool()) {
        if (item.name != except && item.action != "NONE();") return false;
    }
    return true;
}

// The prompts asked, without their captions and defaults.
std::vector<std::string> Prompts(const CoreFixture& editor) {
    std::vector<std::string> prompts;
    for (const std::string& input : editor.host.Events("input")) {
        const auto first = input.find('|');
        prompts.push_back(input.substr(first + 1, input.rfind('|') - first - 1));
    }
    return prompts;
}

// The statement list as the user edits it: it shows the lines already, then the front
// end reports them.
void EditLines(CoreFixture& editor, const std::vector<std::string>& lines) {
    editor.host.shown_event_lines = lines;
    editor.core.EditEventStatements(lines);
}

TEST(ActionRow, ChooserComposesIntoHolderAndSelectedItem) {
    struct Case {
        const char* what;
        const char* selected;  // empty: no item selected
        const char* before;    // the selected item's action
        const char* entry;
        std::vector<std::optional<std::string>> answers;
        const char* composed;
        std::vector<std::string> prompts;
    };
    const Case cases[] = {
        {"beep, nothing selected", "", "", "Beep", {}, "Beep();", {}},
        {"start page, nothing selected, prompt still shown",
         "",
         "",
         "Start Page",
         {std::nullopt},
         "StartPage(page1.qmx);",
         {"Enter the filename of the page."}},
        {"wait cancelled replaces a longer action",
         "Label1",
         "NONE();Beep();",
         "Wait",
         {std::nullopt},
         "Wait(250);",
         {"Enter the time of waiting in ms. 1 sec. = 1000ms. "}},
        {"copy file stores three statements at once",
         "Button1",
         "NONE();",
         "Copy File",
         {"a.txt", "b.txt"},
         "Copy1(a.txt);Copy2(b.txt);CopyDone();",
         {"Type here the filename to copy", "Type here the filename with the new directory"}},
        {"rename file, second prompt cancelled",
         "Label00",
         "NONE();",
         "Rename File",
         {"a.txt", std::nullopt},
         "Copy1(a.txt);Copy2(C:\\test\\321.txt);RenameDone();",
         {"Type here the filename to rename", "Type here the new filename"}},
        {"show message on a picture, in the code page",
         "Picture00",
         "Exit();",
         "Show Message",
         {"caf\xE9"},
         "Beep();Message(caf\xE9);",
         {"Type the message to show."}},
        {"play wave with the field emptied",
         "Button0",
         "NONE();",
         "Play Wave",
         {""},
         "Wav();",
         {"Enter the sound filename."}},
        // Typed text that selects no entry composes nothing: the item takes the holder.
        {"no entry: the holder goes to the item", "Label2", "Exit();", "", {}, "Exit();", {}},
        {"an entry is matched exactly", "Label2", "Exit();", "beep", {}, "Exit();", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CoreFixture editor;
        quom::PageItem* item = nullptr;
        if (*c.selected != '\0') {
            item = editor.core.page().pool().Find(c.selected);
            item->action = c.before;
            editor.host.ShowPage(editor.core.page());
            editor.SelectAndRefresh(c.selected);
            EXPECT_EQ(editor.core.panel().action_holder, c.before);
        }
        editor.host.inputs.assign(c.answers.begin(), c.answers.end());

        editor.core.ChooseAction(c.entry);

        EXPECT_EQ(editor.core.panel().action_holder, c.composed);
        if (item != nullptr) {
            EXPECT_EQ(item->action, c.composed);
        }
        EXPECT_TRUE(OthersUntouched(editor.core.page(), c.selected));
        EXPECT_EQ(Prompts(editor), c.prompts);
        // The chooser reports nothing, with or without a selection.
        EXPECT_TRUE(editor.Messages().empty());
        EXPECT_TRUE(editor.Errors().empty());
    }
}

TEST(ActionRow, ChoosingTheSameEntryAgainReplacesTheAction) {
    CoreFixture editor;
    editor.SelectAndRefresh("Button2");
    editor.host.inputs = {"one.qmx", "two.qmx"};
    editor.core.ChooseAction("Start Page");
    editor.core.ChooseAction("Start Page");
    EXPECT_EQ(editor.core.page().pool().Find("Button2")->action, "StartPage(two.qmx);");
}

TEST(ActionRow, HolderFollowsSelectionAndNew) {
    CoreFixture editor;
    editor.core.page().pool().Find("Label3")->action = "Beep();Exit();";
    editor.host.ShowPage(editor.core.page());
    editor.SelectAndRefresh("Label3");
    EXPECT_EQ(editor.core.panel().action_holder, "Beep();Exit();");

    // New shows the emptied item's action: the holder never carries the former page's
    // action into this one.
    editor.core.NewPage();
    EXPECT_EQ(editor.core.page().pool().Find("Label3")->action, "NONE();");
    EXPECT_EQ(editor.core.panel().action_holder, "NONE();");

    // A chooser change that composes nothing still hands the holder to the item.
    editor.core.ChooseAction("Beep");
    editor.core.ChooseAction("");
    EXPECT_EQ(editor.core.page().pool().Find("Label3")->action, "Beep();");

    // With nothing selected only the holder changes, until a selection refreshes it.
    quom_test::CoreFixture fresh;
    fresh.core.ChooseAction("Eject CD");
    EXPECT_EQ(fresh.core.panel().action_holder, "CDEject();");
    EXPECT_TRUE(OthersUntouched(fresh.core.page(), ""));
    fresh.SelectAndRefresh("Picture1");
    EXPECT_EQ(fresh.core.panel().action_holder, "NONE();");
    EXPECT_TRUE(fresh.ShowsTheCore());
}

// Opening the event editor writes the holder's text and CR LF into temp.event and
// shows the statements read back from it, one a line.
TEST(EventEditor, OpensOneStatementPerLineThroughTheScratchFile) {
    struct Case {
        const char* what;
        const char* action;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"two statements", "Beep();Message(Hi);", {"Beep();", "Message(Hi);"}},
        {"the chooser's three on one line come back as three",
         "NONE();Copy1(a.txt);Copy2(b.txt);CopyDone();",
         {"NONE();", "Copy1(a.txt);", "Copy2(b.txt);", "CopyDone();"}},
        // Opening and confirming without a change used to drop "Mess".
        {"a fragment after the last semicolon shown", "Beep();Mess", {"Beep();", "Mess"}},
        {"no semicolon at all", "Wait(100)", {"Wait(100)"}},
        {"empty action", "", {}},
        {"a semicolon inside an argument", "Message(a;b);", {"Message(a;", "b);"}},
        {"code page bytes", "Message(caf\xE9);", {"Message(caf\xE9);"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        quom_test::ScratchFolder scratch;
        CoreFixture editor;
        editor.core.page().pool().Find("Button1")->action = c.action;
        editor.host.ShowPage(editor.core.page());
        editor.SelectAndRefresh("Button1");
        // What an earlier opening left in the list is gone.
        EditLines(editor, {"left over"});
        std::vector<std::string> shown;
        editor.host.windows.push_back([&] { shown = editor.host.shown_event_lines; });

        editor.core.OpenEventEditor();

        EXPECT_EQ(shown, c.lines);
        EXPECT_EQ(editor.host.Events("modal"), std::vector<std::string>{"event"});
        EXPECT_EQ(quom_test::ReadBytes(scratch.ScratchFile()), std::string(c.action) + "\r\n");
        // Closed with the close box: nothing changes.
        EXPECT_EQ(editor.core.page().pool().Find("Button1")->action, c.action);
        EXPECT_TRUE(editor.Errors().empty());

        // Confirmed unchanged, the action comes back whole.
        editor.host.windows.push_back([&] { editor.core.ConfirmEventStatements(); });
        editor.core.OpenEventEditor();
        EXPECT_EQ(editor.core.page().pool().Find("Button1")->action, c.action);
        EXPECT_TRUE(editor.ShowsTheCore());
    }
}

// OK joins the lines with nothing between them into the holder and the selected item.
TEST(EventEditor, OkJoinsTheLinesIntoHolderAndItem) {
    struct Case {
        const char* what;
        const char* selected;  // empty: none
        std::vector<std::string> lines;
        const char* joined;
    };
    const Case cases[] = {
        {"a line without semicolon runs on",
         "Picture3",
         {"Wait(100)", "Beep();"},
         "Wait(100)Beep();"},
        {"every line deleted gives the empty text", "Picture3", {}, ""},
        {"empty lines vanish",
         "Picture3",
         {"", "NONE();", "", "", "Beep();", ""},
         "NONE();Beep();"},
        {"blanks kept", "Picture3", {" Beep(); ", "Exit();"}, " Beep(); Exit();"},
        {"a line break or end-of-file mark inside a line is dropped",
         "Label1",
         {"Beep();\r", "Ex\x1Ait();"},
         "Beep();Exit();"},
        {"without a selection only the holder changes", "", {"Beep();"}, "Beep();"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        quom_test::ScratchFolder scratch;
        CoreFixture editor;
        if (*c.selected != '\0') editor.SelectAndRefresh(c.selected);
        editor.host.windows.push_back([&] {
            EditLines(editor, c.lines);
            editor.core.ConfirmEventStatements();
            EXPECT_FALSE(editor.host.open_window.has_value());
        });

        editor.core.OpenEventEditor();

        EXPECT_EQ(editor.core.panel().action_holder, c.joined);
        if (*c.selected != '\0') {
            EXPECT_EQ(editor.core.page().pool().Find(c.selected)->action, c.joined);
        }
        EXPECT_TRUE(OthersUntouched(editor.core.page(), c.selected));
        EXPECT_TRUE(editor.ShowsTheCore());
    }
}

TEST(EventEditor, ChooserAppendsOneLinePerChoice) {
    quom_test::ScratchFolder scratch;
    CoreFixture editor;
    editor.SelectAndRefresh("Button3");
    editor.host.inputs = {"Hi", "a.txt", "b.txt"};
    std::vector<std::string> after_choices;
    editor.host.windows.push_back([&] {
        // A line typed by hand stays; choices only append.
        EditLines(editor, {"NONE();Wait(5);"});
        for (const char* entry : {"Beep", "Show Message", "no such entry", "Copy File"})
            editor.core.ChooseEventStatement(entry);
        after_choices = editor.host.shown_event_lines;
        editor.core.ConfirmEventStatements();
    });

    editor.core.OpenEventEditor();

    EXPECT_EQ(after_choices,
              (std::vector<std::string>{"NONE();Wait(5);", "Beep();", "Beep();Message(Hi);",
                                        "Copy1(a.txt);Copy2(b.txt);CopyDone();"}));
    EXPECT_EQ(editor.core.page().pool().Find("Button3")->action,
              "NONE();Wait(5);Beep();Beep();Message(Hi);Copy1(a.txt);Copy2(b.txt);CopyDone();");
    EXPECT_EQ(Prompts(editor), (std::vector<std::string>{
                                   "Type the message to show.", "Type here the filename to copy",
                                   "Type here the filename with the new directory"}));
    EXPECT_TRUE(editor.ShowsTheCore());
}

TEST(EventEditor, CloseBoxStoresNothingAndTheListKeepsItsLines) {
    quom_test::ScratchFolder scratch;
    CoreFixture editor;
    editor.core.page().pool().Find("Label4")->action = "Exit();";
    editor.host.ShowPage(editor.core.page());
    editor.SelectAndRefresh("Label4");
    editor.host.windows.push_back([&] { editor.core.ChooseEventStatement("Beep"); });
    editor.core.OpenEventEditor();
    EXPECT_EQ(editor.core.page().pool().Find("Label4")->action, "Exit();");
    EXPECT_EQ(editor.core.panel().action_holder, "Exit();");
    // The list keeps what it held until the next opening empties it.
    EXPECT_EQ(editor.core.event_editor().lines(), (std::vector<std::string>{"Exit();", "Beep();"}));
    EXPECT_TRUE(editor.ShowsTheCore());
}

TEST(EventEditor, AfterNewOpensOnTheEmptiedItemsAction) {
    quom_test::ScratchFolder scratch;
    CoreFixture editor;
    editor.core.page().pool().Find("Button5")->action = "Beep();Exit();";
    editor.host.ShowPage(editor.core.page());
    editor.SelectAndRefresh("Button5");
    editor.core.NewPage();
    std::vector<std::string> lines;
    editor.host.windows.push_back([&] { lines = editor.host.shown_event_lines; });
    editor.core.OpenEventEditor();
    EXPECT_EQ(lines, (std::vector<std::string>{"NONE();"}));
    EXPECT_EQ(editor.core.page().pool().Find("Button5")->action, "NONE();");
}

// A scratch file that cannot be written ends the opening in the error box: the list is
// empty, the editor stays closed, the holder and the items keep their texts, and what
// stands under the name is left alone.
TEST(EventEditor, ScratchFileFailureKeepsTheEditorClosed) {
    quom_test::ScratchFolder scratch;
    fs::create_directory(scratch.ScratchFile());
    CoreFixture editor;
    editor.core.page().pool().Find("Button1")->action = "Beep();";
    editor.host.ShowPage(editor.core.page());
    editor.SelectAndRefresh("Button1");
    EditLines(editor, {"left over"});

    editor.core.OpenEventEditor();

    EXPECT_EQ(editor.Errors(), std::vector<std::string>{"File access denied."});
    EXPECT_TRUE(editor.host.Events("modal").empty());
    EXPECT_TRUE(editor.core.event_editor().lines().empty());
    EXPECT_EQ(editor.core.panel().action_holder, "Beep();");
    EXPECT_EQ(editor.core.page().pool().Find("Button1")->action, "Beep();");
    EXPECT_TRUE(fs::is_directory(scratch.ScratchFile()));
    EXPECT_TRUE(editor.ShowsTheCore());
}

}  // namespace
