/*
 * Turns UTF-16 text from the editor's windows into code-page bytes, and reduces caption text to
 * one line. PageLineText sends its result through those bytes and back, so the box shows exactly
 * what will be stored.
 */
#include "editor/shell/win32/widgets/page_text_win32.h"

#include "editor/page/code_page.h"
#include "editor/page/line_reader.h"

namespace quom {

namespace {

bool IsHighSurrogate(wchar_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(wchar_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

std::string PageTextFromWide(std::wstring_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            // A high surrogate followed by a low one is one character and gives one "?"; a lone
            // surrogate of either half also gives "?".
            if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) ++i;
            bytes.push_back('?');
            continue;
        }
        bytes.push_back(CodePageByte(static_cast<char32_t>(c)));
    }
    return bytes;
}

std::wstring PageLineText(std::wstring_view text) {
    std::wstring one_line;
    one_line.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        // The CR of a CR LF pair is skipped, so the pair yields only the one blank its LF becomes.
        if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') continue;
        one_line.push_back(BreaksPageLine(static_cast<char32_t>(c)) ? L' ' : c);
    }
    // The round trip through page bytes turns any character the code page lacks into "?" in what
    // the box shows.
    return WideFromPageText(PageTextFromWide(one_line));
}

}  // namespace quom
