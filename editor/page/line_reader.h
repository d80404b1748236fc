// Splits a page file's bytes into lines the way the page reader sees them.
#pragma once

#include <string>
#include <string_view>

namespace quom {

// The byte that ends a page file for its reader wherever it stands.
inline constexpr char kEndOfFileMark = '\x1A';

// Whether a character may not stand inside a text line of a page file: a line break
// would split the line and shift every line after it, the end-of-file mark would end
// the file there.
constexpr bool BreaksPageLine(char32_t c) {
    return c == U'\r' || c == U'\n' || c == static_cast<char32_t>(kEndOfFileMark);
}

// A line ends at CR, and an LF right after it is skipped; a lone LF is part of the
// line. A byte 0x1A ends the file. Past the end every read yields an empty line.
class LineReader {
  public:
    explicit LineReader(std::string_view bytes);

    std::string Next();
    bool AtEnd() const { return pos_ >= bytes_.size(); }

  private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

}  // namespace quom
