// A stand-in front end for the editor's core without any window system. It keeps what
// a front end would show (the page, the panel, the palette, the dialogs' contents),
// answers the dialogs from queues, runs one scripted step in each modal window, and
// records every box, dialog, window and program start as one line of text:
// "message:Select a button first.", "modal:size", "start:run.exe", ... The refresh
// timer is fired by hand.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/page/page_file.h"
#include "editor/shell/editor_core.h"
#include "places/path_text.h"

namespace quom_test {

inline const char* WindowName(quom::EditorWindow window) {
    switch (window) {
        case quom::EditorWindow::IdDialog:
            return "id";
        case quom::EditorWindow::SizeDialog:
            return "size";
        case quom::EditorWindow::EventEditor:
            return "event";
    }
    return "?";
}

class StandInHost final : public quom::EditorHost {
  public:
    // Answers, taken from the front. An empty queue answers Cancel.
    std::deque<std::optional<std::filesystem::path>> files;
    std::deque<quom::Answer> confirms;
    std::deque<std::optional<std::string>> inputs;  // nothing: Cancel
    std::deque<std::optional<quom::Colour>> colours;
    // What the user does in each window shown modally, in order. A window still open
    // after its step is closed with its close box, and so is every window shown once
    // the queue is empty.
    std::deque<std::function<void()>> windows;
    std::filesystem::path program_file = "/nowhere/quom";

    std::vector<std::string> events;
    // The setups the file dialogs opened with and the colours the colour dialog opened
    // on, in order.
    std::vector<quom::FileDialogSetup> file_dialogs;
    std::vector<quom::Colour> colour_starts;
    // Programs started: name, the folder passed to look in first, the current folder.
    struct Start {
        std::string program;
        std::filesystem::path program_folder;
        std::filesystem::path current_folder;
    };
    std::vector<Start> starts;

    // What the front end shows.
    quom::Page shown_page;
    quom::PropertyPanel shown_panel;
    quom::Tool shown_tool = quom::Tool::Pointer;
    std::string shown_id_kind;
    quom::SizeSample shown_sample;
    std::vector<std::string> shown_event_lines;
    std::optional<quom::EditorWindow> open_window;
    int timer_ms = 0;  // 0: off
    int timer_starts = 0;

    // The events of one kind, without their "kind:" prefix.
    std::vector<std::string> Events(const std::string& kind) const {
        std::vector<std::string> found;
        for (const std::string& e : events) {
            if (e.rfind(kind + ":", 0) == 0) found.push_back(e.substr(kind.size() + 1));
        }
        return found;
    }

    void ShowItem(const quom::PageItem& item) override {
        quom::PageItem* shown = shown_page.pool().Find(item.name);
        if (shown != nullptr) *shown = item;
    }
    void ShowPage(const quom::Page& page) override { shown_page = page; }
    void ShowPageSize(const quom::Page& page) override {
        shown_page.width = page.width;
        shown_page.height = page.height;
    }
    void ShowPanel(const quom::PropertyPanel& panel, unsigned fields) override {
        if (fields & quom::kSelectionField) shown_panel.selection = panel.selection;
        if (fields & quom::kCaptionField) shown_panel.caption = panel.caption;
        if (fields & quom::kActionHolderField) shown_panel.action_holder = panel.action_holder;
        if (fields & quom::kSwatchField) shown_panel.swatch = panel.swatch;
        if (fields & quom::kFontSizeField) shown_panel.font_size = panel.font_size;
    }
    void ShowTool(quom::Tool tool) override { shown_tool = tool; }
    void ShowIdKind(std::string_view prefix) override { shown_id_kind = prefix; }
    void ShowSizeSample(const quom::SizeSample& sample) override { shown_sample = sample; }
    void ShowEventLines(const std::vector<std::string>& lines) override {
        shown_event_lines = lines;
    }
    void AppendEventLine(const std::string& line) override { shown_event_lines.push_back(line); }

    void StartRefreshTimer(int ms) override {
        timer_ms = ms;
        ++timer_starts;
    }
    void StopRefreshTimer() override { timer_ms = 0; }

    std::filesystem::path ProgramFile() const override { return program_file; }
    bool StartProgram(const std::string& program,
                      const std::filesystem::path& program_folder) override {
        events.push_back("start:" + program);
        starts.push_back({program, program_folder, std::filesystem::current_path()});
        return true;
    }
    void EndProgram() override { events.push_back("end:"); }

    void ShowMessage(const std::string& text) override { events.push_back("message:" + text); }
    void ShowError(const std::string& text) override { events.push_back("error:" + text); }
    quom::Answer Confirm(const std::string& text) override {
        events.push_back("confirm:" + text);
        return Take(confirms, quom::Answer::Cancel);
    }
    std::optional<std::filesystem::path> ChooseFileToOpen(
        const quom::FileDialogSetup& setup) override {
        return File("open", setup);
    }
    std::optional<std::filesystem::path> ChooseFileToSave(
        const quom::FileDialogSetup& setup) override {
        return File("save", setup);
    }
    std::string InputBox(std::string_view caption, std::string_view prompt,
                         std::string_view default_text) override {
        events.push_back("input:" + std::string(caption) + "|" + std::string(prompt) + "|" +
                         std::string(default_text));
        return Take<std::optional<std::string>>(inputs, std::nullopt)
            .value_or(std::string(default_text));
    }
    std::optional<quom::Colour> ChooseColour(quom::Colour initial) override {
        events.push_back("colour:");
        colour_starts.push_back(initial);
        return Take<std::optional<quom::Colour>>(colours, std::nullopt);
    }
    void ShowModal(quom::EditorWindow window) override {
        events.push_back(std::string("modal:") + WindowName(window));
        open_window = window;
        if (!windows.empty()) {
            const std::function<void()> step = windows.front();
            windows.pop_front();
            step();
        }
        open_window.reset();
    }
    void CloseModal(quom::EditorWindow window) override {
        events.push_back(std::string("close:") + WindowName(window));
        if (open_window == window) open_window.reset();
    }
    void ShowAbout() override { events.push_back("about:"); }

  private:
    template <typename T>
    static T Take(std::deque<T>& answers, const T& when_empty) {
        if (answers.empty()) return when_empty;
        T answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::optional<std::filesystem::path> File(const char* kind,
                                              const quom::FileDialogSetup& setup) {
        events.push_back(std::string(kind) + ":" + setup.title);
        file_dialogs.push_back(setup);
        return Take<std::optional<std::filesystem::path>>(files, std::nullopt);
    }
};

// The core over a stand-in front end, started as the program starts: everything shown
// once, then the first showing's empty page.
struct CoreFixture {
    StandInHost host;
    quom::EditorCore core{host};

    CoreFixture() {
        core.ShowAll();
        core.NewPage();
    }

    // The refresh timer's tick, if it is on.
    void FireTimer() {
        if (host.timer_ms != 0) core.RefreshPanel();
    }
    // Selects as an item's click or an ID does, then lets the refresh come.
    void SelectAndRefresh(const std::string& name) {
        core.SelectItem(name);
        FireTimer();
    }
    std::vector<std::string> Errors() const { return host.Events("error"); }
    std::vector<std::string> Messages() const { return host.Events("message"); }

    // Whether the front end shows exactly what the core holds: the page as Save would
    // write it, the pictures, the panel, the palette and the dialogs' contents.
    ::testing::AssertionResult ShowsTheCore() const {
        const quom::Page& page = core.page();
        if (quom::FormatPageFile(host.shown_page) != quom::FormatPageFile(page))
            return ::testing::AssertionFailure() << "the page shown differs";
        for (int id = 1; id <= quom::kItemsPerKind; ++id) {
            if (!(host.shown_page.Item(quom::ItemKind::Picture, id).picture ==
                  page.Item(quom::ItemKind::Picture, id).picture))
                return ::testing::AssertionFailure() << "picture " << id << " shown differs";
        }
        const quom::PropertyPanel& panel = core.panel();
        const quom::PropertyPanel& shown = host.shown_panel;
        if (shown.selection != panel.selection || shown.caption != panel.caption ||
            shown.action_holder != panel.action_holder || shown.swatch != panel.swatch ||
            shown.font_size != panel.font_size)
            return ::testing::AssertionFailure() << "the panel shown differs";
        if (host.shown_tool != core.tool())
            return ::testing::AssertionFailure() << "the tool shown differs";
        if (host.shown_id_kind != core.id_kind() ||
            host.shown_sample.caption != core.size_sample().caption ||
            host.shown_sample.width != core.size_sample().width ||
            host.shown_sample.height != core.size_sample().height ||
            host.shown_event_lines != core.event_editor().lines())
            return ::testing::AssertionFailure() << "a dialog shows other contents";
        if ((host.timer_ms != 0) != core.refresh_pending())
            return ::testing::AssertionFailure() << "the timer is in another state";
        return ::testing::AssertionSuccess();
    }
};

}  // namespace quom_test
