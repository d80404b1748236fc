// Page texts are bytes of code page 1252; file names they hold are UTF-8 on POSIX.
#include <gtest/gtest.h>

#include <string>

#include "editor/page/code_page.h"

namespace {

TEST(CodePage, NamesBecomeTheirTextInUtf8) {
    struct Case {
        const char* what;
        std::string text;
        std::string utf8;
    };
    const Case cases[] = {
        {"ascii", "Intro page 2.qmx", "Intro page 2.qmx"},
        {"latin letter", "caf\xE9.qmx", "caf\xC3\xA9.qmx"},  // café.qmx
        {"top of the range", "\xA0\xFF", "\xC2\xA0\xC3\xBF"},
        {"euro sign", "\x80", "\xE2\x82\xAC"},
        {"letters and marks of the block", "\x8A\x9F\x99", "\xC5\xA0\xC5\xB8\xE2\x84\xA2"},
        // The undefined bytes are the control characters of the same number.
        {"undefined bytes", "\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(quom::CodePageToUtf8(c.text), c.utf8);
        EXPECT_EQ(quom::PageTextPath(c.text).native(), c.utf8);
    }
}

// The way back, for a file the user chose: its name as a page text.
TEST(CodePage, Utf8NamesBecomeTheirPageText) {
    struct Case {
        const char* what;
        std::string utf8;
        std::string text;
    };
    const Case cases[] = {
        {"ascii", "sun.bmp", "sun.bmp"},
        {"latin letter", "caf\xC3\xA9.bmp", "caf\xE9.bmp"},
        {"euro sign and a letter of the block", "\xE2\x82\xAC\xC5\xA0", "\x80\x8A"},
        {"undefined bytes come back", "\xC2\x81\xC2\x9D", "\x81\x9D"},
        {"a letter the code page lacks", "\xC5\x82", "?"},
        {"outside the basic plane", "a\xF0\x9F\x98\x80z", "a?z"},
        // Names that are no UTF-8 still give one "?" per broken piece, never lose the
        // characters around it.
        {"a lone continuation byte", "a\x80z", "a?z"},
        {"a raw Latin-1 byte", "caf\xE9.bmp", "caf?.bmp"},
        {"cut short at the end", "a\xE2\x82", "a?"},
        {"an overlong slash", "a\xC0\xAFz", "a??z"},
        {"a surrogate", "\xED\xA0\x80", "?"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(quom::CodePageFromUtf8(c.utf8), c.text);
#ifndef _WIN32
        EXPECT_EQ(quom::PathPageText(std::filesystem::path(c.utf8)), c.text);
#endif
    }
}

TEST(CodePage, EveryByteIsItsCharactersByte) {
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        EXPECT_EQ(static_cast<unsigned char>(quom::CodePageByte(quom::CodePageCharacter(byte))),
                  byte)
            << b;
    }
}

TEST(CodePage, CharactersTheCodePageLacksAreQuestionMarks) {
    // 0x80 and 0x9F are bytes of the code page, but not as these control characters.
    for (const char32_t c : {char32_t{0x80}, char32_t{0x9F}, char32_t{0x100}, char32_t{0x41F},
                             char32_t{0x20AD}, char32_t{0x1F600}})
        EXPECT_EQ(quom::CodePageByte(c), '?') << static_cast<unsigned>(c);
}

}  // namespace
