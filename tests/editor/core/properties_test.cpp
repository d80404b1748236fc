// The property panel against the core: the caption box, the size dialog's model, the
// colour, font size and marker commands, and which kinds of item each acts on.
#include <gtest/gtest.h>

#include <variant>

#include "tests/editor/core/stand_in_host.h"

namespace {

using quom::Colour;
using quom::ItemKind;
using quom_test::CoreFixture;

constexpr Colour kBlue = quom::RgbColour(0, 0, 255);
constexpr Colour kGreen = quom::RgbColour(0, 128, 0);
constexpr Colour kRed = quom::RgbColour(255, 0, 0);
constexpr Colour kSilver = quom::RgbColour(0xC0, 0xC0, 0xC0);
constexpr Colour kFace = quom::kButtonFaceColour;

// The caption box as the user types into it: it shows the text already, then the
// front end reports it.
void Type(CoreFixture& editor, const std::string& text) {
    editor.host.shown_panel.caption = text;
    editor.core.TypeCaption(text);
}

// A step for the size dialog: the user drags the sample's corner to width x height on
// the dialog's surface, then clicks OK.
std::function<void()> SizeTo(CoreFixture& editor, int width, int height) {
    return [&editor, width, height] {
        editor.core.PressOnSizeDialog();
        editor.core.DragSampleCorner(8 + width, 8 + height);
        editor.core.ReleaseOnSizeDialog();
        editor.core.ConfirmButtonSize();
    };
}

// Each command against each kind of selection: the page changes, or a message says
// why not, or nothing happens at all. Every dialog is answered: colour blue, font size
// "20", the size dialog 200 x 50 and OK.
TEST(Properties, CommandsActOnTheirKindsOnly) {
    const char* select_button = "Select a button first.";
    const char* select_label = "Select a Label first.";
    struct Command {
        const char* what;
        std::function<void(CoreFixture&)> run;
        bool button, label, picture;  // which kinds it changes
        const char* message;          // for the kinds it does not; nullptr: none
    };
    const Command commands[] = {
        {"caption", [](CoreFixture& e) { Type(e, "X"); }, true, true, false, nullptr},
        {"size", [](CoreFixture& e) { e.core.ChangeButtonSize(); }, true, false, false,
         select_button},
        {"colour", [](CoreFixture& e) { e.core.ChangeLabelColour(); }, false, true, false, nullptr},
        {"font size", [](CoreFixture& e) { e.core.ChangeFontSize(); }, true, true, false, nullptr},
        {"time", [](CoreFixture& e) { e.core.ShowTimeOnLabel(); }, false, true, false,
         select_label},
        {"date", [](CoreFixture& e) { e.core.ShowDateOnLabel(); }, false, true, false,
         select_label},
    };
    for (const Command& command : commands) {
        const std::pair<const char*, bool> kinds[] = {{"Button3", command.button},
                                                      {"Label3", command.label},
                                                      {"Picture3", command.picture},
                                                      {"", false}};
        for (const auto& [selected, changes] : kinds) {
            SCOPED_TRACE(std::string(command.what) + ", " + selected);
            CoreFixture editor;
            if (*selected != '\0') editor.SelectAndRefresh(selected);
            editor.host.colours = {kBlue};
            editor.host.inputs = {"20"};
            editor.host.windows = {SizeTo(editor, 200, 50)};
            const std::string before = quom::FormatPageFile(editor.core.page());

            command.run(editor);

            EXPECT_EQ(quom::FormatPageFile(editor.core.page()) != before, changes);
            const bool told = !changes && command.message != nullptr;
            EXPECT_EQ(editor.Messages(), told ? std::vector<std::string>{command.message}
                                              : std::vector<std::string>{});
            EXPECT_TRUE(editor.Errors().empty());
            // The font size display shows the answer whatever is selected.
            if (std::string(command.what) == "font size") {
                EXPECT_EQ(editor.core.panel().font_size, "20");
            }
            EXPECT_TRUE(editor.ShowsTheCore());
        }
    }
}

// Answers to "Enter Font Size 8-32": the display shows the answer first, then a label
// or a button takes it as an integer, without a range check.
TEST(Properties, FontSizeAnswers) {
    struct Case {
        const char* what;
        const char* selected;
        std::optional<std::string> answer;  // nothing: Cancel
        const char* display;
        int font_size;  // the item's afterwards; it starts at 20
        const char* error;
    };
    const Case cases[] = {
        {"cancel gives the default 8", "Label5", std::nullopt, "8", 8, ""},
        {"40: beyond the prompt's range", "Button5", "40", "40", 40, ""},
        {"2: below it", "Label5", "2", "2", 2, ""},
        {"leading blanks and a sign", "Label5", "  +12", "  +12", 12, ""},
        {"hexadecimal after $", "Button5", "$1A", "$1A", 26, ""},
        {"hexadecimal after 0x", "Label5", "0x10", "0x10", 16, ""},
        {"letters", "Label5", "abc", "abc", 20, "'abc' is not a valid integer value."},
        {"a trailing blank", "Button5", "12 ", "12 ", 20, "'12 ' is not a valid integer value."},
        {"a decimal point", "Label5", "12.5", "12.5", 20, "'12.5' is not a valid integer value."},
        {"empty", "Label5", "", "", 20, "'' is not a valid integer value."},
        {"too large for an integer", "Label5", "99999999999", "99999999999", 20,
         "'99999999999' is not a valid integer value."},
        {"a letter of the code page", "Label5", "\xE9", "\xE9", 20,
         "'\xC3\xA9' is not a valid integer value."},
        {"a picture: only the display", "Picture5", "abc", "abc", 20, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CoreFixture editor;
        for (ItemKind kind : quom::kAllKinds) editor.core.page().Item(kind, 5).font_size = 20;
        editor.host.ShowPage(editor.core.page());
        editor.SelectAndRefresh(c.selected);
        editor.host.inputs = {c.answer};

        editor.core.ChangeFontSize();

        EXPECT_EQ(editor.host.Events("input"),
                  std::vector<std::string>{"Enter Font Size 8-32|Enter Font Size 8-32|8"});
        EXPECT_EQ(editor.core.panel().font_size, c.display);
        EXPECT_EQ(editor.core.SelectedItem()->font_size, c.font_size);
        EXPECT_EQ(editor.Errors(), *c.error == '\0' ? std::vector<std::string>{}
                                                    : std::vector<std::string>{c.error});
        EXPECT_TRUE(editor.ShowsTheCore());
    }
}

// The caption box: typing renames a label or a button at every keystroke; showing a
// caption never changes it, whatever the box could hold.
TEST(Properties, CaptionsChangeByTypingOnly) {
    struct Case {
        const char* what;
        const char* item;
        std::string caption;                  // the item's before
        std::vector<std::string> keystrokes;  // the box's text after each
        std::string after;
    };
    const std::string longer = std::string(40000, 'a') + "end";
    const Case cases[] = {
        {"cleared, then typed", "Label5", "Label5", {"", "H", "He", "Hello"}, "Hello"},
        {"a button", "Button01", "Button01", {"Go"}, "Go"},
        {"a picture has no caption", "Picture5", "", {"X"}, ""},
        // Selecting rewrote a caption through the box: one longer than the box holds came
        // back cut, a lone LF as a blank, and Save wrote them so.
        {"longer than any box holds, only selected", "Button3", longer, {}, longer},
        {"a lone LF, only selected", "Label4", "one\ntwo", {}, "one\ntwo"},
        // Typing is what cleans it: the box shows the LF as a blank.
        {"a lone LF, then typed", "Label4", "one\ntwo", {"one two!"}, "one two!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CoreFixture editor;
        quom::PageItem* item = editor.core.page().pool().Find(c.item);
        item->caption = c.caption;
        editor.host.ShowPage(editor.core.page());
        editor.SelectAndRefresh("Button1");
        editor.SelectAndRefresh(c.item);
        std::vector<std::string> captions;
        for (const std::string& text : c.keystrokes) {
            Type(editor, text);
            captions.push_back(item->caption);
        }
        editor.SelectAndRefresh("Picture1");

        EXPECT_EQ(item->caption, c.after);
        if (item->kind != ItemKind::Picture && !c.keystrokes.empty()) {
            EXPECT_EQ(captions, c.keystrokes);
        }
        EXPECT_TRUE(editor.ShowsTheCore());
    }
}

// The markers leave the caption box alone: one more keystroke puts the box's whole
// text back.
TEST(Properties, MarkersDoNotRefreshTheCaptionBox) {
    CoreFixture editor;
    editor.SelectAndRefresh("Label01");
    editor.core.ShowDateOnLabel();
    const quom::PageItem& label = editor.core.page().Item(ItemKind::Label, 11);
    EXPECT_EQ(label.caption, "V_Date");
    EXPECT_EQ(editor.core.panel().caption, "Label01");
    Type(editor, "Label01x");
    EXPECT_EQ(label.caption, "Label01x");

    editor.core.ShowTimeOnLabel();
    EXPECT_EQ(label.caption, "V_Time");
    editor.SelectAndRefresh("Label01");
    EXPECT_EQ(editor.core.panel().caption, "V_Time");
    EXPECT_TRUE(editor.ShowsTheCore());
}

// "Change Form Color": the page and every label still following it take the colour,
// hidden ones included; the swatch stays; Cancel changes nothing.
TEST(Properties, PageColourCarriesTheFollowingLabels) {
    CoreFixture editor;
    quom::Page& page = editor.core.page();
    page.Item(ItemKind::Label, 5).SetColour(kRed);
    editor.host.ShowPage(page);
    editor.host.colours = {kGreen, std::nullopt};

    editor.core.ChangePageColour();
    EXPECT_EQ(page.colour(), kGreen);
    for (int id = 1; id <= quom::kItemsPerKind; ++id)
        EXPECT_EQ(page.Item(ItemKind::Label, id).colour(), id == 5 ? kRed : kGreen) << id;
    EXPECT_EQ(editor.core.panel().swatch, kSilver);
    EXPECT_TRUE(editor.ShowsTheCore());

    editor.core.ChangePageColour();
    EXPECT_EQ(page.colour(), kGreen);
    EXPECT_EQ(page.Item(ItemKind::Label, 1).colour(), kGreen);
}

// The label colour command: the swatch takes a confirmed colour, then a selected label
// takes the swatch's colour, confirmed or not.
TEST(Properties, LabelColourComesFromTheSwatch) {
    struct Case {
        const char* what;
        const char* selected;
        bool page_colour_first;  // green, after the refresh
        std::optional<Colour> answer;
        Colour label_colour;  // Label3's afterwards
        bool follows;
        Colour swatch;
    };
    const Case cases[] = {
        {"a label takes the chosen colour and stops following", "Label3", false, kBlue, kBlue,
         false, kBlue},
        {"cancel: the label's own colour, still following", "Label3", false, std::nullopt, kFace,
         true, kFace},
        {"cancel after a page colour: the swatch's older colour", "Label3", true, std::nullopt,
         kFace, false, kFace},
        {"a button: only the swatch", "Button3", false, kBlue, kFace, true, kBlue},
        {"a picture: only the swatch", "Picture3", false, kBlue, kFace, true, kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CoreFixture editor;
        editor.SelectAndRefresh("Label3");
        editor.SelectAndRefresh(c.selected);
        if (c.page_colour_first) {
            editor.host.colours = {kGreen};
            editor.core.ChangePageColour();
        }
        editor.host.colours = {c.answer};

        editor.core.ChangeLabelColour();

        const quom::PageItem& label = editor.core.page().Item(ItemKind::Label, 3);
        EXPECT_EQ(label.colour(), c.label_colour);
        EXPECT_EQ(label.follows_page(), c.follows);
        EXPECT_EQ(editor.core.panel().swatch, c.swatch);
        EXPECT_TRUE(editor.Errors().empty());
        EXPECT_TRUE(editor.ShowsTheCore());
    }
}

// Both colour commands share the dialog: it opens on the colour last confirmed in it,
// black the first time; a cancel leaves that colour.
TEST(Properties, ColourDialogOpensOnTheColourLastChosen) {
    CoreFixture editor;
    editor.SelectAndRefresh("Label1");
    editor.host.colours = {kGreen, std::nullopt, kBlue, std::nullopt};
    editor.core.ChangePageColour();
    editor.core.ChangeLabelColour();
    editor.core.ChangeLabelColour();
    editor.core.ChangePageColour();
    EXPECT_EQ(editor.host.colour_starts, (std::vector<Colour>{0, kGreen, kGreen, kBlue}));
    EXPECT_EQ(editor.core.colour_dialog_colour(), kBlue);
}

// The size dialog's sample: its top-left corner stays at (8, 8); its bottom-right
// corner follows the pointer while a press on the dialog's own surface holds.
TEST(SizeDialog, DraggingOnTheSurfaceSizesTheSample) {
    enum Action { Press, Move, Release };
    struct Step {
        Action action;
        int x, y;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int width, height;
        bool sizing;
    };
    const Case cases[] = {
        {"the corner follows the pointer",
         {{Press, 300, 150}, {Move, 208, 58}, {Release, 208, 58}},
         200,
         50,
         false},
        {"while held: every move counts",
         {{Press, 300, 150}, {Move, 400, 200}, {Move, 50, 30}},
         42,
         22,
         true},
        {"no grid, no bound: beyond the dialog",
         {{Press, 300, 150}, {Move, 421, 250}, {Move, 600, 400}, {Release, 600, 400}},
         592,
         392,
         false},
        {"above and left of the corner: an empty sample",
         {{Press, 300, 150}, {Move, 2, 3}, {Release, 2, 3}},
         0,
         0,
         false},
        {"a press and release without moving keeps the size",
         {{Press, 300, 150}, {Release, 300, 150}},
         105,
         73,
         false},
        {"moves without a press change nothing", {{Move, 208, 58}}, 105, 73, false},
        {"after the release moves change nothing",
         {{Press, 300, 150}, {Move, 208, 58}, {Release, 208, 58}, {Move, 300, 100}},
         200,
         50,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CoreFixture editor;
        for (const Step& step : c.steps) {
            if (step.action == Press) editor.core.PressOnSizeDialog();
            if (step.action == Move) editor.core.DragSampleCorner(step.x, step.y);
            if (step.action == Release) editor.core.ReleaseOnSizeDialog();
        }
        EXPECT_EQ(editor.core.size_sample().width, c.width);
        EXPECT_EQ(editor.core.size_sample().height, c.height);
        EXPECT_EQ(editor.core.sizing_sample(), c.sizing);
        EXPECT_TRUE(editor.ShowsTheCore());
    }
}

// The first opening shows 105 x 73 captioned "Button"; after OK at 200 x 50 the button
// has that size, and the next opening, for another button, starts from 200 x 50. The
// close box applies nothing, but the sample keeps its dragged size.
TEST(SizeDialog, OkGivesTheSizeToTheButtonAndTheSampleKeepsIt) {
    CoreFixture editor;
    EXPECT_EQ(editor.core.size_sample().caption, "Button");
    editor.SelectAndRefresh("Button3");
    quom::SizeSample first;
    editor.host.windows.push_back([&] {
        first = editor.host.shown_sample;
        SizeTo(editor, 200, 50)();
    });
    editor.core.ChangeButtonSize();
    EXPECT_EQ(first.caption, "Button3");
    EXPECT_EQ(first.width, 105);
    EXPECT_EQ(first.height, 73);
    const quom::PageItem& button3 = editor.core.page().Item(ItemKind::Button, 3);
    EXPECT_EQ(button3.width, 200);
    EXPECT_EQ(button3.height, 50);
    EXPECT_EQ(editor.host.Events("close"), std::vector<std::string>{"size"});

    editor.SelectAndRefresh("Button04");
    quom::SizeSample second;
    editor.host.windows.push_back([&] {
        second = editor.host.shown_sample;
        editor.core.PressOnSizeDialog();
        editor.core.DragSampleCorner(100, 100);
        editor.core.ReleaseOnSizeDialog();
    });
    editor.core.ChangeButtonSize();
    EXPECT_EQ(second.caption, "Button04");
    EXPECT_EQ(second.width, 200);
    EXPECT_EQ(second.height, 50);
    const quom::PageItem& button04 = editor.core.page().Item(ItemKind::Button, 14);
    EXPECT_EQ(button04.width, 65);
    EXPECT_EQ(button04.height, 41);
    EXPECT_EQ(editor.core.size_sample().width, 92);
    EXPECT_EQ(editor.core.size_sample().height, 92);
    EXPECT_EQ(editor.host.Events("modal"), (std::vector<std::string>{"size", "size"}));
    EXPECT_TRUE(editor.ShowsTheCore());
}

// OK gives the size to the button the sample names, whatever is selected by then, and
// to nothing when the sample names no button.
TEST(SizeDialog, OkGoesToTheButtonTheSampleNames) {
    CoreFixture editor;
    editor.core.ConfirmButtonSize();  // "Button": no such item
    EXPECT_EQ(quom::FormatPageFile(editor.core.page()),
              quom::FormatPageFile(editor.host.shown_page));
    editor.SelectAndRefresh("Button2");
    editor.host.windows.push_back([&] {
        editor.SelectAndRefresh("Label2");
        SizeTo(editor, 30, 20)();
    });
    editor.core.ChangeButtonSize();
    EXPECT_EQ(editor.core.page().Item(ItemKind::Button, 2).width, 30);
    EXPECT_EQ(editor.core.page().Item(ItemKind::Button, 2).height, 20);
    EXPECT_TRUE(editor.ShowsTheCore());
}

}  // namespace
