/*
 * Composes action text for a chooser entry by asking the row's prompts in order and wrapping each
 * answer in the row's fixed text.
 */
#include "editor/actions/compose_action.h"

#include "editor/actions/action_table.h"

namespace quom {

std::optional<std::string> ComposeAction(std::string_view entry, ActionPrompt& prompt) {
    const ActionEntry* row = FindAction(entry);
    if (row == nullptr) return std::nullopt;

    std::string text;
    for (const ActionArgument& argument : row->arguments()) {
        const ActionPromptText& p = argument.prompt;
        // Each answer is placed after its text_before and closed with kArgumentEnd.
        std::string answer = prompt.Ask(p.caption, p.prompt_line, p.default_text);
        text += argument.text_before;
        text += answer;
        text += kArgumentEnd;
    }
    // text_after closes the text, even when the row has no arguments.
    text += row->text_after;
    return text;
}

}  // namespace quom
