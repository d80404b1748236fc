// A TrueType font cut down to the characters a show uses, so the HTML file carries a
// few kilobytes of font instead of the whole face.
#pragma once

#include <set>
#include <string>

namespace quom::web {

// Keeps the outlines of characters (and of the glyphs they are built from, and of the
// glyphs no character names, which only substitutions such as ligatures reach) and
// empties every other outline. Glyph numbers stay as they are, so the tables that
// name glyphs (metrics, kerning, substitutions) stay valid as they are; the
// character map is written anew with only the kept characters, so a character
// outside it falls back to another font instead of showing nothing. Returns an empty
// string for a font it cannot read this way (no "glyf" outlines, a damaged table).
std::string SubsetTrueType(const std::string& font, const std::set<char32_t>& characters);

}  // namespace quom::web
