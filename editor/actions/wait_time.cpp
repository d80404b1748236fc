/*
 * Reads a Wait argument in one pass: blanks are trimmed, one leading plus is dropped, and
 * std::from_chars must then take every remaining character as a decimal number.
 */
#include "editor/actions/wait_time.h"

#include <charconv>
#include <limits>
#include <system_error>

#include "editor/page/code_page.h"

namespace quom {

WaitTime ReadWaitTime(std::string_view argument) {
    std::string_view digits = argument;
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!digits.empty() && blank(digits.front())) digits.remove_prefix(1);
    while (!digits.empty() && blank(digits.back())) digits.remove_suffix(1);
    // An argument of only blanks, or of nothing, skips the wait rather than failing it.
    if (digits.empty()) return {WaitTime::Outcome::Skip, 0, "no time given"};
    if (digits.front() == '+') digits.remove_prefix(1);
    long long ms = 0;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, ms);
    // Too many digits for a number ask for the longest wait; a negative number, however
    // long, asks for none that exists.
    const bool overflow = error == std::errc::result_out_of_range && stop == end;
    // On overflow, from_chars leaves ms at 0, so the sign is read from the first character:
    // "-99999999999999999999" fails, while "99999999999999999999" waits.
    const bool negative = ms < 0 || (overflow && digits.front() == '-');
    if ((error != std::errc() && !overflow) || stop != end || negative) {
        return {WaitTime::Outcome::Fail, 0,
                "\"" + CodePageToUtf8(argument) + "\" is not a number of milliseconds"};
    }
    // The int maximum is 2147483647 ms; "3000000000" is cut to it.
    constexpr long long kLongest = std::numeric_limits<int>::max();
    return {
        WaitTime::Outcome::Wait, static_cast<int>(overflow || ms > kLongest ? kLongest : ms), {}};
}

}  // namespace quom
