// Texts for the wide Win32 functions: the core's UTF-8 and the page's code page 1252,
// converted by their own tables so that they show right whatever the system's code
// page is.
#pragma once

#include <string>
#include <string_view>

namespace quom {

std::wstring WideFromUtf8(std::string_view text);
std::wstring WideFromPageText(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);
// UTF-8 lines for a multi-line edit box, whose lines end with CR LF.
std::wstring WideEditLines(std::string_view utf8);

}  // namespace quom
