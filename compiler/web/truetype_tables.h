// Reading a TrueType font's tables: big-endian numbers, the table directory and the
// Unicode character map. What the subsetter and the caption metrics share.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quom::web {

// Thrown by the readers below when an offset leads outside the font.
struct Damaged {};

std::uint32_t ReadBig(const std::string& bytes, std::size_t at, int size);
inline std::uint16_t U16(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(ReadBig(bytes, at, 2));
}
inline std::uint32_t U32(const std::string& bytes, std::size_t at) {
    return ReadBig(bytes, at, 4);
}

// The font's tables by tag, and their order in the directory. Throws Damaged.
std::map<std::string, std::string> FontTables(const std::string& font,
                                              std::vector<std::string>* order = nullptr);

// The glyph of a character in a Unicode character map subtable of format 4 or 12,
// 0 when it has none.
std::uint32_t GlyphOf(const std::string& cmap, std::size_t table, std::uint16_t format, char32_t c);

// The Unicode subtable of the character map: (offset, format), Windows Unicode
// full repertoire (3,10) preferred over the Basic Multilingual Plane (3,1).
std::optional<std::pair<std::size_t, std::uint16_t>> UnicodeSubtable(const std::string& cmap);

}  // namespace quom::web
