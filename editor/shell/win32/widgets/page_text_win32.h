// Page texts (code page 1252 bytes) in the editor's Win32 windows, which hold UTF-16.
// The windows show a page text as its characters, whatever the system's code page is,
// and what the user types becomes the code page's bytes.
#pragma once

#include <string>
#include <string_view>

#include "windows/shared/win32_text.h"

namespace quom {

// What the user typed, as a page text: each character becomes its byte in the code
// page, or "?" when the code page has none (a pair of surrogates is one character).
std::string PageTextFromWide(std::wstring_view text);

// The one-line form of what the caption box holds: a CR LF pair, a CR, an LF and the
// end-of-file mark each become one blank, and a character the code page lacks becomes
// "?", so that the box shows what the page file will hold and a caption never splits
// the file's lines.
std::wstring PageLineText(std::wstring_view text);

}  // namespace quom
