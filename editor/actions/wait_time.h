// What a Wait statement's argument asks for, read one way by every player of a page:
// the desktop players wait for it, the web writer writes it into the page's data.
#pragma once

#include <string>
#include <string_view>

namespace quom {

struct WaitTime {
    enum class Outcome {
        Wait,  // ms holds the time
        Skip,  // nothing given; why says so
        Fail,  // not a number of milliseconds; why says so, in UTF-8
    };
    Outcome outcome = Outcome::Wait;
    int ms = 0;
    std::string why;
};

// Blanks around the digits and a leading "+" are allowed. A time longer than a timer
// takes (about 24 days) is cut to that longest time rather than refused, however many
// digits it has.
WaitTime ReadWaitTime(std::string_view argument);

}  // namespace quom
