#include <string>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "compiler/web/html_document.h"

namespace quom::web {

std::string PagesLanguage() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH];
    const int length = ::GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH);
    // Locale names are BCP 47 tags in ASCII ("de-AT"); the invariant locale has none.
    std::string tag;
    for (int i = 0; i + 1 < length; ++i) {
        if (name[i] > 0x7E) return "en";
        tag += static_cast<char>(name[i]);
    }
    return tag.empty() ? "en" : tag;
}

}  // namespace quom::web
