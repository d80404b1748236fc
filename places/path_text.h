// Paths as UTF-8 texts and back, for boxes and for the rules that work on names. A
// path's own string would be the system's 8-bit code page on Windows, not UTF-8.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quom {

inline std::string PathText(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

inline std::filesystem::path TextPath(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace quom
