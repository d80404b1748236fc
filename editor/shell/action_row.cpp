// The "On Click:" row: the action chooser, the "..." button that opens the event
// editor, and the hidden action holder between them and the selected item.
#include "editor/actions/compose_action.h"
#include "editor/shell/editor_core.h"
#include "editor/shell/error_handler.h"

namespace quom {

namespace {

// The chooser entries' questions, asked through the host's input box.
class HostPrompt final : public ActionPrompt {
  public:
    explicit HostPrompt(EditorHost& host) : host_(host) {}

    std::string Ask(std::string_view caption, std::string_view prompt_line,
                    std::string_view default_text) override {
        return host_.InputBox(caption, prompt_line, default_text);
    }

  private:
    EditorHost& host_;
};

}  // namespace

void EditorCore::ChooseAction(std::string_view entry) {
    HostPrompt prompt(host_);
    if (const std::optional<std::string> composed = ComposeAction(entry, prompt)) {
        panel_.action_holder = *composed;
        host_.ShowPanel(panel_, kActionHolderField);
    }
    // Also when nothing was composed: the item takes the holder's text whole.
    if (PageItem* item = SelectedItem()) {
        item->action = panel_.action_holder;
        host_.ShowItem(*item);
    }
}

void EditorCore::OpenEventEditor() {
    // The list is emptied first, also when the scratch file then fails.
    event_editor_.Clear();
    host_.ShowEventLines(event_editor_.lines());
    bool filled = false;
    RunCommand(host_, [this, &filled] {
        event_editor_.Open(panel_.action_holder);
        filled = true;
    });
    if (!filled) return;
    host_.ShowEventLines(event_editor_.lines());
    // The event editor stores its result itself, through ConfirmEventStatements.
    host_.ShowModal(EditorWindow::EventEditor);
}

void EditorCore::ChooseEventStatement(std::string_view entry) {
    HostPrompt prompt(host_);
    // The chooser only ever appends: it never replaces or removes a line.
    if (const std::optional<std::string> line = event_editor_.Choose(entry, prompt)) {
        host_.AppendEventLine(*line);
    }
}

void EditorCore::EditEventStatements(std::vector<std::string> lines) {
    event_editor_.Edit(std::move(lines));
}

void EditorCore::ConfirmEventStatements() {
    panel_.action_holder = event_editor_.Joined();
    host_.ShowPanel(panel_, kActionHolderField);
    if (PageItem* item = SelectedItem()) {
        item->action = panel_.action_holder;
        host_.ShowItem(*item);
    }
    host_.CloseModal(EditorWindow::EventEditor);
}

}  // namespace quom
