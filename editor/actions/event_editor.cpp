#include "editor/actions/event_editor.h"

#include "editor/actions/action_text.h"
#include "editor/actions/compose_action.h"
#include "editor/actions/event_scratch.h"

namespace quom {

void EventEditor::Open(std::string_view action_text) {
    lines_.clear();
    // The text reaches the list through the scratch file, as it always has.
    const std::filesystem::path folder = EventScratchFolder();
    WriteEventScratch(folder, action_text);
    lines_ = EventEditorLines(ReadEventScratch(folder));
}

std::optional<std::string> EventEditor::Choose(std::string_view entry, ActionPrompt& prompt) {
    std::optional<std::string> composed = ComposeAction(entry, prompt);
    // Entries that write several statements add them as one line; they come back one
    // a line at the next opening.
    if (composed) lines_.push_back(*composed);
    return composed;
}

std::string EventEditor::Joined() const {
    return JoinActionText(lines_);
}

}  // namespace quom
