#include "compiler/web/font_subset.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "compiler/web/truetype_tables.h"

namespace quom::web {

namespace {

void Put16(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value >> 8 & 0xFF);
    out += static_cast<char>(value & 0xFF);
}
void Put32(std::string& out, std::uint32_t value) {
    Put16(out, value >> 16);
    Put16(out, value & 0xFFFF);
}
void Set32(std::string& bytes, std::size_t at, std::uint32_t value) {
    std::string word;
    Put32(word, value);
    bytes.replace(at, 4, word);
}

// The sum of a table as big-endian 32-bit words, the last one padded with zeros.
std::uint32_t CheckSum(const std::string& table) {
    std::uint32_t sum = 0;
    for (std::size_t at = 0; at < table.size(); at += 4) {
        std::uint32_t word = 0;
        for (std::size_t i = 0; i < 4; ++i)
            word =
                word << 8 | (at + i < table.size() ? static_cast<unsigned char>(table[at + i]) : 0);
        sum += word;
    }
    return sum;
}

// A character map of one Windows Unicode BMP subtable, format 4, one segment per
// character (a show's captions hold a few dozen).
std::string CharacterMap(const std::map<char32_t, std::uint32_t>& glyphs) {
    std::vector<std::pair<std::uint16_t, std::uint16_t>> segments;
    for (const auto& [c, glyph] : glyphs) {
        if (c < 0xFFFF)
            segments.emplace_back(static_cast<std::uint16_t>(c), static_cast<std::uint16_t>(glyph));
    }
    segments.emplace_back(0xFFFF, 0);  // the closing segment the format requires
    const std::uint16_t count = static_cast<std::uint16_t>(segments.size());
    std::uint16_t power = 1, log = 0;
    while (power * 2 <= count) {
        power = static_cast<std::uint16_t>(power * 2);
        ++log;
    }
    std::string sub;
    Put16(sub, 4);
    Put16(sub, 16 + 8 * count);  // length
    Put16(sub, 0);               // language
    Put16(sub, 2 * count);
    Put16(sub, 2 * power);
    Put16(sub, log);
    Put16(sub, 2 * count - 2 * power);
    for (const auto& s : segments) Put16(sub, s.first);  // end codes
    Put16(sub, 0);                                       // reserved pad
    for (const auto& s : segments) Put16(sub, s.first);  // start codes
    for (const auto& s : segments)
        Put16(sub, s.first == 0xFFFF ? 1 : static_cast<std::uint16_t>(s.second - s.first));
    for (std::uint16_t i = 0; i < count; ++i) Put16(sub, 0);  // no range offsets
    std::string cmap;
    Put16(cmap, 0);  // version
    Put16(cmap, 1);  // one subtable
    Put16(cmap, 3);  // Windows
    Put16(cmap, 1);  // Unicode BMP
    Put32(cmap, 12);
    return cmap + sub;
}

// Adds the glyphs a composite glyph is built from.
void AddComponents(const std::string& glyf, std::size_t at, std::size_t end,
                   std::vector<bool>& kept, std::vector<std::uint32_t>& todo) {
    if (end - at < 10 || static_cast<std::int16_t>(U16(glyf, at)) >= 0) return;
    constexpr std::uint16_t kWords = 0x0001, kScale = 0x0008, kMore = 0x0020, kXYScale = 0x0040,
                            kTwoByTwo = 0x0080;
    at += 10;
    for (;;) {
        const std::uint16_t flags = U16(glyf, at);
        const std::uint16_t glyph = U16(glyf, at + 2);
        if (glyph < kept.size() && !kept[glyph]) {
            kept[glyph] = true;
            todo.push_back(glyph);
        }
        at += 4 + ((flags & kWords) ? 4 : 2);
        at += (flags & kScale) ? 2 : (flags & kXYScale) ? 4 : (flags & kTwoByTwo) ? 8 : 0;
        if (!(flags & kMore) || at >= end) return;
    }
}

using Tables = std::map<std::string, std::string>;

// The font's tables by tag, and their tags in the font's order; false when one lies
// outside the font or one a subset needs is missing.
bool ReadTables(const std::string& font, Tables* tables, std::vector<std::string>* order) {
    const std::uint16_t count = U16(font, 4);
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::size_t record = 12 + 16 * static_cast<std::size_t>(i);
        // The record's numbers first: reading them checks that the record is there.
        const std::size_t offset = U32(font, record + 8), length = U32(font, record + 12);
        if (offset + length > font.size()) return false;
        const std::string tag = font.substr(record, 4);
        // A signature no longer matches a changed font.
        if (tag == "DSIG") continue;
        (*tables)[tag] = font.substr(offset, length);
        order->push_back(tag);
    }
    for (const char* needed : {"cmap", "glyf", "head", "loca", "maxp"})
        if (!tables->count(needed)) return false;
    return true;
}

// Where each glyph starts in the glyph table, by the index to location.
class GlyphLocations {
  public:
    GlyphLocations(const std::string& loca, bool long_offsets)
        : loca_(loca), long_offsets_(long_offsets) {}
    std::size_t operator()(std::size_t glyph) const {
        return long_offsets_ ? U32(loca_, 4 * glyph) : 2u * U16(loca_, 2 * glyph);
    }

  private:
    const std::string& loca_;
    bool long_offsets_;
};

// The glyphs a subset keeps: .notdef, those of the kept characters (map receives them
// by character) and those no character names, which other glyphs may be built from.
// todo receives them all, for their components to be added.
std::vector<bool> GlyphsOfCharacters(const std::string& cmap, std::size_t glyphs,
                                     const std::set<char32_t>& characters,
                                     std::map<char32_t, std::uint32_t>* map,
                                     std::vector<std::uint32_t>* todo) {
    const auto subtable = UnicodeSubtable(cmap);
    if (!subtable || glyphs == 0) return {};
    std::vector<bool> kept(glyphs, false), named(glyphs, false);
    kept[0] = true;  // .notdef
    todo->push_back(0);
    for (char32_t c = 0; c < 0x10000; ++c) {
        const std::uint32_t glyph = GlyphOf(cmap, subtable->first, subtable->second, c);
        if (glyph == 0 || glyph >= glyphs) continue;
        named[glyph] = true;
        if (characters.count(c)) {
            (*map)[c] = glyph;
            if (!kept[glyph]) todo->push_back(glyph);
            kept[glyph] = true;
        }
    }
    for (std::size_t g = 0; g < glyphs; ++g) {
        if (!named[g] && !kept[g]) {
            kept[g] = true;
            todo->push_back(static_cast<std::uint32_t>(g));
        }
    }
    return kept;
}

// Keeps the glyphs the glyphs of todo are built from, and theirs; false when a glyph
// lies outside the glyph table.
bool AddAllComponents(const std::string& glyf, const GlyphLocations& offset,
                      std::vector<bool>& kept, std::vector<std::uint32_t>& todo) {
    while (!todo.empty()) {
        const std::uint32_t g = todo.back();
        todo.pop_back();
        const std::size_t start = offset(g), end = offset(g + 1);
        if (start > end || end > glyf.size()) return false;
        AddComponents(glyf, start, end, kept, todo);
    }
    return true;
}

// The tables rewritten for the kept glyphs: the glyphs and their long offsets, a
// character map of the kept characters, no glyph names.
void KeepGlyphs(Tables& tables, const GlyphLocations& offset, const std::vector<bool>& kept,
                const std::map<char32_t, std::uint32_t>& map) {
    const std::string& glyf = tables["glyf"];
    std::string new_glyf, new_loca;
    for (std::size_t g = 0; g < kept.size(); ++g) {
        Put32(new_loca, static_cast<std::uint32_t>(new_glyf.size()));
        if (!kept[g]) continue;
        new_glyf += glyf.substr(offset(g), offset(g + 1) - offset(g));
        while (new_glyf.size() % 4 != 0) new_glyf += '\0';
    }
    Put32(new_loca, static_cast<std::uint32_t>(new_glyf.size()));
    tables["glyf"] = new_glyf;
    tables["loca"] = new_loca;
    tables["cmap"] = CharacterMap(map);
    // Glyph names serve printing and text extraction, not drawing: version 3 of
    // the table has none.
    if (tables.count("post") && tables["post"].size() >= 32) {
        std::string& post = tables["post"];
        post.resize(32);
        Set32(post, 0, 0x00030000);
    }
    std::string& head = tables["head"];
    head.replace(50, 2, std::string("\0\1", 2));  // long loca offsets
    Set32(head, 8, 0);                            // checkSumAdjustment, set below
}

// The font file of the tables in order, with the font's version and its checksums.
std::string WriteFont(std::uint32_t version, Tables& tables,
                      const std::vector<std::string>& order) {
    std::string out;
    const std::uint16_t n = static_cast<std::uint16_t>(order.size());
    std::uint16_t power = 1, log = 0;
    while (power * 2 <= n) {
        power = static_cast<std::uint16_t>(power * 2);
        ++log;
    }
    Put32(out, version);
    Put16(out, n);
    Put16(out, 16 * power);
    Put16(out, log);
    Put16(out, 16 * n - 16 * power);
    std::size_t at = 12 + 16 * static_cast<std::size_t>(n);
    std::string body;
    std::size_t head_at = 0;
    for (const std::string& tag : order) {
        const std::string& table = tables[tag];
        out += tag;
        Put32(out, CheckSum(table));
        Put32(out, static_cast<std::uint32_t>(at + body.size()));
        Put32(out, static_cast<std::uint32_t>(table.size()));
        if (tag == "head") head_at = at + body.size();
        body += table;
        while (body.size() % 4 != 0) body += '\0';
    }
    out += body;
    // The whole font sums to this magic number once the head holds the adjustment.
    constexpr std::uint32_t kCheckSumMagic = 0xB1B0AFBA;
    Set32(out, head_at + 8, kCheckSumMagic - CheckSum(out));
    return out;
}

}  // namespace

std::string SubsetTrueType(const std::string& font, const std::set<char32_t>& characters) {
    try {
        Tables tables;
        std::vector<std::string> order;
        if (!ReadTables(font, &tables, &order)) return {};
        const std::size_t glyphs = U16(tables["maxp"], 4);
        const GlyphLocations offset(tables["loca"], U16(tables["head"], 50) == 1);
        std::map<char32_t, std::uint32_t> map;
        std::vector<std::uint32_t> todo;
        std::vector<bool> kept =
            GlyphsOfCharacters(tables["cmap"], glyphs, characters, &map, &todo);
        if (kept.empty() || !AddAllComponents(tables["glyf"], offset, kept, todo)) return {};
        KeepGlyphs(tables, offset, kept, map);
        return WriteFont(U32(font, 0), tables, order);
    } catch (const Damaged&) {
        return {};
    }
}

}  // namespace quom::web
