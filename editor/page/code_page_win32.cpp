// File names as page text on Windows: the system's own ANSI conversion, as the Windows
// stub's ANSI functions name the files it extracts. (The run-time's narrow paths would
// take each byte for the character of its number, so 0x80 would name U+0080 rather than
// the euro sign.)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "editor/page/code_page.h"

namespace quom {

std::filesystem::path PageTextPath(std::string_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    const int n = ::MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), size);
    wide.resize(static_cast<std::size_t>(n > 0 ? n : 0));
    return std::filesystem::path(wide);
}

std::string PathPageText(const std::filesystem::path& path) {
    const std::wstring& wide = path.native();
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    const int n = ::WideCharToMultiByte(CP_ACP, 0, wide.data(), size, nullptr, 0, "?", nullptr);
    std::string text(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, wide.data(), size, text.data(), n, "?", nullptr);
    return text;
}

}  // namespace quom
