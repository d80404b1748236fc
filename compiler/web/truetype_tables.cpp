/*
 * Reads big-endian numbers, the table directory and the Unicode character map of a TrueType font
 * held in a string. Every read goes through ReadBig, which throws Damaged instead of reading past
 * the end, so the parsers below need no bounds checks of their own. A caller takes the cmap table
 * from FontTables, finds a subtable with UnicodeSubtable, and then passes its offset and format to
 * GlyphOf for each character.
 */
#include "compiler/web/truetype_tables.h"

namespace quom::web {

// Accumulates the bytes most significant first; for example, 01 02 gives 258.
std::uint32_t ReadBig(const std::string& bytes, std::size_t at, int size) {
    if (at + static_cast<std::size_t>(size) > bytes.size()) throw Damaged{};
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

std::map<std::string, std::string> FontTables(const std::string& font,
                                              std::vector<std::string>* order) {
    std::map<std::string, std::string> tables;
    // The table count sits at byte 4; records start at byte 12, 16 bytes each: tag, checksum,
    // offset, length.
    const std::uint16_t count = U16(font, 4);
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::size_t record = 12 + 16 * static_cast<std::size_t>(i);
        // The record's numbers first: reading them checks that the record is there.
        const std::size_t offset = U32(font, record + 8), length = U32(font, record + 12);
        // A tag that appears twice keeps its last table in the map, while order lists it twice.
        if (offset + length > font.size()) throw Damaged{};
        const std::string tag = font.substr(record, 4);
        tables[tag] = font.substr(offset, length);
        if (order) order->push_back(tag);
    }
    return tables;
}

// The glyph of a character in a Unicode character map subtable of format 4 or 12,
// 0 when it has none.
std::uint32_t GlyphOf(const std::string& cmap, std::size_t table, std::uint16_t format,
                      char32_t c) {
    if (format == 4) {
        if (c > 0xFFFF) return 0;
        // segCountX2 is halved. The end codes start at byte 14, and one reserved word (the extra
        // 2) separates them from the start codes, which are followed by the deltas and the range
        // offsets.
        const std::size_t segments = U16(cmap, table + 6) / 2;
        const std::size_t ends = table + 14, starts = ends + 2 * segments + 2;
        const std::size_t deltas = starts + 2 * segments, ranges = deltas + 2 * segments;
        for (std::size_t s = 0; s < segments; ++s) {
            // Segments are sorted by end code, so the first one whose end is at least c is the
            // only one that can hold it.
            if (U16(cmap, ends + 2 * s) < c) continue;
            const std::uint16_t start = U16(cmap, starts + 2 * s);
            if (start > c) return 0;
            const std::uint16_t delta = U16(cmap, deltas + 2 * s);
            const std::uint16_t range = U16(cmap, ranges + 2 * s);
            // The delta is added modulo 65536: c = 0x41 with delta 0xFFE3 gives 0x24.
            if (range == 0) return (c + delta) & 0xFFFF;
            // A range offset counts bytes from its own slot in the range-offset array, which is
            // why it is added to that slot's address.
            const std::uint16_t glyph = U16(cmap, ranges + 2 * s + range + 2 * (c - start));
            // A zero from the glyph array means the character is missing, and the delta is not
            // applied to it.
            return glyph == 0 ? 0 : (glyph + delta) & 0xFFFF;
        }
        return 0;
    }
    // Format 12: the group count is at byte 12, then 12-byte groups of start, end and first glyph,
    // searched linearly.
    const std::uint32_t groups = U32(cmap, table + 12);
    for (std::uint32_t g = 0; g < groups; ++g) {
        const std::size_t at = table + 16 + 12 * static_cast<std::size_t>(g);
        const std::uint32_t start = U32(cmap, at), end = U32(cmap, at + 4);
        if (c >= start && c <= end) return U32(cmap, at + 8) + (c - start);
    }
    return 0;
}

// The Unicode subtable of the character map: (offset, format), Windows Unicode
// full repertoire (3,10) preferred over the Basic Multilingual Plane (3,1).
std::optional<std::pair<std::size_t, std::uint16_t>> UnicodeSubtable(const std::string& cmap) {
    // A (3,10) format-12 subtable is returned as soon as it is seen; otherwise the last (3,1)
    // format-4 subtable is returned, or nullopt. Each record's format is read even for other
    // platforms, so a record pointing outside the map throws Damaged.
    std::optional<std::pair<std::size_t, std::uint16_t>> found;
    const std::uint16_t count = U16(cmap, 2);
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::size_t record = 4 + 8 * static_cast<std::size_t>(i);
        const std::uint16_t platform = U16(cmap, record), encoding = U16(cmap, record + 2);
        const std::size_t table = U32(cmap, record + 4);
        const std::uint16_t format = U16(cmap, table);
        if (platform == 3 && encoding == 10 && format == 12) return std::make_pair(table, format);
        if (platform == 3 && encoding == 1 && format == 4) found = std::make_pair(table, format);
    }
    return found;
}

}  // namespace quom::web
