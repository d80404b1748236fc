/*
 * Cuts an action text into ";"-ended lines for the event editor, and joins edited lines back into
 * one text.
 */
#include "editor/actions/action_text.h"

#include "editor/page/line_reader.h"

namespace quom {

std::vector<std::string> SplitActionText(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find(';'); end != std::string_view::npos;
         end = text.find(';', start)) {
        lines.emplace_back(text.substr(start, end + 1 - start));
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> EventEditorLines(std::string_view text) {
    std::vector<std::string> lines = SplitActionText(text);
    const std::size_t last = text.rfind(';');
    // The tail is empty when the text ends with ";", so no empty line is added.
    const std::string_view tail = last == std::string_view::npos ? text : text.substr(last + 1);
    if (!tail.empty()) lines.emplace_back(tail);
    return lines;
}

std::string JoinActionText(std::span<const std::string> lines) {
    std::string text;
    for (const std::string& line : lines) {
        for (char c : line) {
            // Bytes that BreaksPageLine flags are dropped, so the joined text stays on one page
            // line.
            if (!BreaksPageLine(static_cast<unsigned char>(c))) text += c;
        }
    }
    return text;
}

}  // namespace quom
