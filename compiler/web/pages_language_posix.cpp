/*
 * Gives the messages locale as a language tag for the pages, falling back to "en".
 */
#include <cstdlib>
#include <string>

#include "compiler/web/html_document.h"

namespace quom::web {

std::string PagesLanguage() {
    // The locale messages are read in: the first of these the environment sets.
    std::string name;
    // LC_ALL overrides LC_MESSAGES, which overrides LANG; an empty value counts as unset.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            name = value;
            break;
        }
    }
    // "de_AT.UTF-8@euro" is "de-AT"; "C" and "POSIX" name no language.
    name = name.substr(0, name.find_first_of(".@"));
    const std::size_t split = name.find('_');
    std::string language = name.substr(0, split);
    const std::string territory = split == std::string::npos ? "" : name.substr(split + 1);
    const auto letters = [](const std::string& text, std::size_t low, std::size_t high) {
        if (text.size() < low || text.size() > high) return false;
        for (char c : text) {
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
        }
        return true;
    };
    // The language must be two or three letters, so "C", "POSIX" or no setting at all give "en".
    if (!letters(language, 2, 3)) return "en";
    // Setting bit 0x20 lowercases an ASCII letter, and only letters reach here, so "DE_at" gives
    // "de-AT".
    for (char& c : language) c = static_cast<char>(c | 0x20);
    if (letters(territory, 2, 2)) {
        std::string upper = territory;
        for (char& c : upper) c = static_cast<char>(c & ~0x20);
        return language + "-" + upper;
    }
    return language;
}

}  // namespace quom::web
