/*
 * Turns a Windows error code into the system's own message, trims its trailing full stops and line
 * breaks, and converts it from UTF-16 to UTF-8; a code with no text becomes "error N".
 */
#include "tools/package/win32_error_text.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace tovo_pack {

std::string Win32ErrorText(std::uint32_t code) {
    wchar_t text[512];
    DWORD n = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                               code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text,
                               static_cast<DWORD>(std::size(text)), nullptr);
    // The system's texts end with a full stop and a line break.
    while (n > 0 && (text[n - 1] == L'\n' || text[n - 1] == L'\r' || text[n - 1] == L'.')) --n;
    // This also covers a message made only of full stops and line breaks.
    if (n == 0) return "error " + std::to_string(code);
    const int size =
        ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
    // A failed size query returns 0, which gives an empty string rather than a negative length.
    std::string utf8(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), utf8.data(), size, nullptr,
                          nullptr);
    return utf8;
}

}  // namespace tovo_pack
