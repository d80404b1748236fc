// The Windows player's clock labels by the rule every player follows: the locale's time
// form with seconds and its short date with a four-digit year, blanks plain. The same
// table as the Linux player's (tests/player/page_player_test.cpp) and the web player's
// (tests/web/web_player_test.py); C is no Windows locale: en-US is what Wine gives a
// Linux session in the C locale.
#include <gtest/gtest.h>

#include <string>

#include "pageview/win32/item_drawing.h"

namespace {

// Wine's locale tables are its own: its German short date has no leading zeros.
bool UnderWine() {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

TEST(ClockText, TheLocalesFormsWithSecondsAndAFourDigitYear) {
    SYSTEMTIME when{};
    when.wYear = 2026;
    when.wMonth = 12;
    when.wDay = 4;
    when.wHour = 14;
    when.wMinute = 5;
    when.wSecond = 9;
    const struct {
        const wchar_t* locale;
        const wchar_t* time;
        const wchar_t* date;
    } cases[] = {
        {L"en-US", L"2:05:09 PM", L"12/4/2026"},
        {L"de-DE", L"14:05:09", UnderWine() ? L"4.12.2026" : L"04.12.2026"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(quom::ClockText(quom::ItemClock::Time, c.locale, when), c.time) << c.locale;
        EXPECT_EQ(quom::ClockText(quom::ItemClock::Date, c.locale, when), c.date) << c.locale;
    }
}

}  // namespace
