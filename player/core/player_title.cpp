/*
 * Reads the window title from the title file in the player's folder, falling back to the first
 * page's file name.
 */
#include "player/core/player_title.h"

#include <fstream>

namespace quom {

namespace fs = std::filesystem;

namespace {

// Cut at a UTF-8 character's start, so that no half character ends the title.
std::string CutTo(std::string text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    return text;
}

}  // namespace

std::string PlayerTitle(const fs::path& player_folder, const fs::path& first_page) {
    std::ifstream in(player_folder / kTitleFileName, std::ios::binary);
    std::string line;
    if (in && std::getline(in, line)) {
        // A line with Windows line ends keeps its '\r', dropped here. A line of only spaces and
        // tabs counts as no title.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") != std::string::npos)
            return CutTo(std::move(line), kLongestTitle);
    }
    const std::u8string name = first_page.filename().u8string();
    return std::string(name.begin(), name.end());
}

}  // namespace quom
