// What the Windows editor's windows hand the core as page text: the UTF-16 of the caption
// box, the input box and the event editor turned into code page 1252 bytes, and the
// caption box's one-line rule. These bytes are what the page file holds.
#include <gtest/gtest.h>

#include <string>

#include "editor/shell/win32/widgets/page_text_win32.h"

namespace {

TEST(WindowsPageText, EachCharacterBecomesItsByteOrAQuestionMark) {
    const struct {
        const wchar_t* typed;
        std::string page;
    } cases[] = {
        {L"Start", "Start"},
        {L"caf\u00e9", "caf\xE9"},
        {L"\u20AC 5", "\x80 5"},  // the euro sign is byte 0x80
        {L"\u0081", "\x81"},      // an undefined byte keeps its own number
        {L"\u03A9", "?"},         // no byte for omega
        // A character beyond the basic plane is one "?", not one per surrogate.
        {L"a\U0001F600b", "a?b"},
        {L"a\xD800"
         L"b",
         "a?b"},  // a lone surrogate
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quom::PageTextFromWide(c.typed), c.page) << testing::PrintToString(c.page);
        // What the windows show of a page text reads back as the same bytes.
        EXPECT_EQ(quom::PageTextFromWide(quom::WideFromPageText(c.page)), c.page);
    }
}

TEST(WindowsPageText, CaptionBoxHoldsOneLineOfTheCodePage) {
    const struct {
        const wchar_t* typed;
        const wchar_t* shown;
    } cases[] = {
        {L"a\r\nb", L"a b"},  // a pasted line break is one blank
        {L"a\rb", L"a b"},
        {L"a\nb", L"a b"},
        {L"a\x1A"
         L"b",
         L"a b"},  // the end-of-file mark would cut the page file short
        {L"\u03A9 \u00e9", L"? \u00e9"},
        {L"", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(quom::PageLineText(c.typed), c.shown);
}

}  // namespace
