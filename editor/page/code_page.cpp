#include "editor/page/code_page.h"

#include <algorithm>
#include <array>

namespace quom {

namespace {

// Code page 1252 agrees with ISO 8859-1 (and so with Unicode) except at 0x80..0x9F,
// where it holds typographic characters. The table gives those 32 code points, from
// the code page's published mapping; the undefined bytes keep their own number.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};
constexpr unsigned kTableFirst = 0x80;
constexpr unsigned kTableEnd = 0xA0;

// Every character of the code page lies in the basic plane: at most three bytes.
void AppendUtf8(std::string& out, char16_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace

char16_t CodePageCharacter(unsigned char byte) {
    if (byte >= kTableFirst && byte < kTableEnd) return kHighControls[byte - kTableFirst];
    return byte;
}

char CodePageByte(char32_t character) {
    for (unsigned i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == character) return static_cast<char>(kTableFirst + i);
    }
    const bool same_number =
        character < kTableFirst || (character >= kTableEnd && character <= 0xFF);
    return same_number ? static_cast<char>(character) : '?';
}

std::string CodePageToUtf8(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (const char byte : text)
        AppendUtf8(result, CodePageCharacter(static_cast<unsigned char>(byte)));
    return result;
}

std::string CodePageFromUtf8(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte tells the length and the smallest character of that length,
        // so an overlong form is no character either.
        int length = 0;
        char32_t c = 0;
        char32_t smallest = 0;
        if (lead < 0x80) {
            length = 1;
            c = lead;
        } else if (lead >= 0xC2 && lead < 0xE0) {
            length = 2;
            c = lead & 0x1F;
            smallest = 0x80;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            length = 3;
            c = lead & 0x0F;
            smallest = 0x800;
        } else if (lead >= 0xF0 && lead < 0xF5) {
            length = 4;
            c = lead & 0x07;
            smallest = 0x10000;
        }
        int taken = length == 0 ? 0 : 1;
        while (taken > 0 && taken < length && i + taken < text.size() &&
               (static_cast<unsigned char>(text[i + taken]) & 0xC0) == 0x80) {
            c = (c << 6) | (static_cast<unsigned char>(text[i + taken]) & 0x3F);
            ++taken;
        }
        const bool whole = length > 0 && taken == length && c >= smallest && c <= 0x10FFFF &&
                           !(c >= 0xD800 && c < 0xE000);
        result.push_back(whole ? CodePageByte(c) : '?');
        i += static_cast<std::size_t>(whole ? length : std::max(taken, 1));
    }
    return result;
}

}  // namespace quom
