/*
 * Asks a chooser question through the editor's input box, turning model texts into Qt strings and
 * the answer back.
 */
#include "dialog_prompt.h"

#include "model_text.h"

namespace quom {

std::string DialogPrompt::Ask(std::string_view caption, std::string_view prompt_line,
                              std::string_view default_text) {
    return ToModelText(dialogs_.InputBox(FromModelText(caption), FromModelText(prompt_line),
                                         FromModelText(default_text)));
}

}  // namespace quom
