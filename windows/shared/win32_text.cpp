/*
 * Converts text between UTF-8, the wide UTF-16 the Win32 wide functions take, and the page's
 * one-byte code page text. Each function returns a new string and keeps no state.
 */
#include "windows/shared/win32_text.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "editor/page/code_page.h"

namespace quom {

// Empty text returns at once without calling the system. The first call only measures the wide
// length and the second fills a string of exactly that size. The size is passed explicitly, so no
// terminator is read or written.
std::wstring WideFromUtf8(std::string_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::wstring WideFromPageText(std::string_view text) {
    std::wstring wide;
    wide.reserve(text.size());
    // Each byte gives exactly one wide character through CodePageCharacter's table, so the result
    // is as long as the input whatever the system's code page.
    for (const char c : text) {
        wide += static_cast<wchar_t>(CodePageCharacter(static_cast<unsigned char>(c)));
    }
    return wide;
}

std::string Utf8FromWide(std::wstring_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

// Only LF is widened to CR LF, so "a\nb" gives L"a\r\nb".
std::wstring WideEditLines(std::string_view utf8) {
    std::wstring lines;
    for (const wchar_t c : WideFromUtf8(utf8)) {
        if (c == L'\n') lines += L'\r';
        lines += c;
    }
    return lines;
}

}  // namespace quom
