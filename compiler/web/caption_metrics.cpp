#include "compiler/web/caption_metrics.h"

#include <algorithm>
#include <cmath>

#include "compiler/web/truetype_tables.h"

namespace quom::web {

namespace {

constexpr char32_t kSoftHyphen = 0xAD;

// Without a face file a glyph is half an em wide.
constexpr int kAverageAdvance = 1024;

// Font units at a size in pixels, in whole pixels, scaled in fixed point and rounded
// as the font engines do (26.6 pixels from a 16.16 scale), so that a height or a
// glyph's advance is the Linux player's to the pixel.
int WholePixels(int units, int pixels, int units_per_em) {
    const std::int64_t scale =
        (static_cast<std::int64_t>(pixels) * 64 * 65536 + units_per_em / 2) / units_per_em;
    const std::int64_t scaled = units * scale;
    const std::int64_t fixed = scaled >= 0 ? (scaled + 0x8000) >> 16 : -((-scaled + 0x8000) >> 16);
    return static_cast<int>(fixed >= 0 ? (fixed + 32) >> 6 : -((-fixed + 32) >> 6));
}

// Pairs of the "kern" table's horizontal format 0 subtables.
std::map<std::uint32_t, std::int16_t> KernPairs(const std::string& kern) {
    std::map<std::uint32_t, std::int16_t> pairs;
    if (kern.size() < 4 || U16(kern, 0) != 0) return pairs;
    const std::uint16_t count = U16(kern, 2);
    std::size_t at = 4;
    for (std::uint16_t t = 0; t < count; ++t) {
        const std::uint16_t length = U16(kern, at + 2), coverage = U16(kern, at + 4);
        // Format 0 in the high byte, horizontal and not cross-stream, not a minimum.
        if ((coverage & 0xFF07) == 0x0001) {
            const std::uint16_t n = U16(kern, at + 6);
            for (std::uint16_t i = 0; i < n; ++i) {
                const std::size_t pair = at + 14 + 6 * static_cast<std::size_t>(i);
                pairs[U32(kern, pair)] = static_cast<std::int16_t>(U16(kern, pair + 4));
            }
        }
        if (length < 6) break;
        at += length;
    }
    return pairs;
}

}  // namespace

CaptionMetrics::CaptionMetrics(const std::string& font) {
    try {
        auto tables = FontTables(font);
        for (const char* needed : {"head", "hhea", "hmtx", "cmap"})
            if (!tables.count(needed)) return;
        const int units = U16(tables["head"], 18);
        const std::string& hhea = tables["hhea"];
        const std::size_t metrics = U16(hhea, 34);
        const std::string& hmtx = tables["hmtx"];
        std::vector<std::uint16_t> advances;
        for (std::size_t g = 0; g < metrics; ++g) advances.push_back(U16(hmtx, 4 * g));
        const auto subtable = UnicodeSubtable(tables["cmap"]);
        if (units == 0 || advances.empty() || !subtable) return;
        std::map<char32_t, std::uint32_t> glyphs;
        for (char32_t c = 0; c < 0x10000; ++c) {
            const std::uint32_t glyph =
                GlyphOf(tables["cmap"], subtable->first, subtable->second, c);
            if (glyph != 0) glyphs[c] = glyph;
        }
        kerning_ = tables.count("kern") ? KernPairs(tables["kern"]) : kerning_;
        units_per_em_ = units;
        ascender_ = static_cast<std::int16_t>(U16(hhea, 4));
        descender_ = -static_cast<std::int16_t>(U16(hhea, 6));
        advances_ = std::move(advances);
        glyphs_ = std::move(glyphs);
    } catch (const Damaged&) {
        kerning_.clear();
    }
}

FontLook CaptionMetrics::Look(int points) const {
    const int pixels = (4 * std::max(points, 1) + 1) / 3;
    return {pixels, WholePixels(ascender_, pixels, units_per_em_) +
                        WholePixels(descender_, pixels, units_per_em_)};
}

std::uint32_t CaptionMetrics::GlyphFor(char32_t c) const {
    const auto found = glyphs_.find(c);
    return found == glyphs_.end() ? 0 : found->second;
}

int CaptionMetrics::Width(std::u32string_view text, int points) const {
    const int pixels = Look(points).pixels;
    long width = 0;
    std::uint32_t previous = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A soft hyphen shows only where a line breaks, and a caption is one line.
        if (text[i] == kSoftHyphen) continue;
        const std::uint32_t glyph = GlyphFor(text[i]);
        const int advance = advances_.empty()
                                ? kAverageAdvance
                                : advances_[std::min<std::size_t>(glyph, advances_.size() - 1)];
        width += WholePixels(advance, pixels, units_per_em_);
        if (i > 0) {
            const auto kern = kerning_.find(previous << 16 | glyph);
            if (kern != kerning_.end()) width += WholePixels(kern->second, pixels, units_per_em_);
        }
        previous = glyph;
    }
    return static_cast<int>(width);
}

}  // namespace quom::web
