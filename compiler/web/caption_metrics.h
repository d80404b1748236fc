// The size captions take in the items' face, measured from the face's own file: the
// pixel size of a point size, the height of a line and the width of a text. Both kits
// measure the same file the same way, so a web file's boxes do not depend on the
// system that built it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quom::web {

// The items' font at a number of points: its size in pixels (whole pixels, at 96
// pixels an inch), and the height of one line, which with the caption's width gives a
// label its size.
struct FontLook {
    int pixels = 0;
    int line_height = 0;
};

class CaptionMetrics {
  public:
    // font is a whole TrueType file; one that cannot be read (or none) is measured as
    // a serif face of average widths.
    explicit CaptionMetrics(const std::string& font);

    FontLook Look(int points) const;

    // The width of text at points: each glyph's advance and each kerned pair's
    // adjustment rounded to whole pixels, as a label is sized to its caption.
    int Width(std::u32string_view text, int points) const;

  private:
    std::uint32_t GlyphFor(char32_t c) const;

    int units_per_em_ = 2048;
    int ascender_ = 1825, descender_ = 443;
    std::vector<std::uint16_t> advances_;  // by glyph; the last stands for the rest
    std::map<char32_t, std::uint32_t> glyphs_;
    std::map<std::uint32_t, std::int16_t> kerning_;  // left << 16 | right
};

}  // namespace quom::web
