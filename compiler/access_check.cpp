/*
 * Checks a page's items for accessibility problems and turns each into a warning line.
 * RelativeLuminance undoes the sRGB curve on each channel and weights the channels, ContrastRatio
 * compares two such luminances, and AccessWarnings applies both to every label's colour against
 * the fixed label text colour. AccessWarnings walks the items in reading order and checks each one
 * twice: first its colour, then whether Tab stops at it with only its item name to speak.
 * DescribeAccessWarning formats one warning as a line.
 */
#include "compiler/access_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "editor/page/code_page.h"
#include "editor/page/page_access.h"
#include "editor/page/page_showing.h"

namespace quom {

namespace {

// Turns a 0..255 channel into linear light by the sRGB curve: a straight line below the small
// threshold and a 2.4 power above it, so 0 gives 0 and 255 gives 1.
double Channel(int value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// "2.4": one decimal, cut rather than rounded, so that a contrast just below the
// bound is never shown as the bound itself.
std::string RatioText(double ratio) {
    char text[16];
    // Flooring at tenths turns 4.49 into 44.9, then 44, then "4.4"; rounding would print 4.5, the
    // very bound the check just failed.
    std::snprintf(text, sizeof text, "%.1f", std::floor(ratio * 10) / 10);
    return text;
}

}  // namespace

double RelativeLuminance(Colour rgb) {
    return 0.2126 * Channel(RedOf(rgb)) + 0.7152 * Channel(GreenOf(rgb)) +
           0.0722 * Channel(BlueOf(rgb));
}

double ContrastRatio(Colour first, Colour second) {
    const double a = RelativeLuminance(first);
    const double b = RelativeLuminance(second);
    // Adding 0.05 to each side keeps the divisor above zero for black, and two equal colours give
    // 0.05 / 0.05 + ... = exactly 1.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

std::vector<AccessWarning> AccessWarnings(const Page& page, const std::string& page_name) {
    std::vector<AccessWarning> warnings;
    for (const PageItem* item : ReadingOrder(page)) {
        if (item->kind == ItemKind::Label && !IsSystemColour(item->colour()) &&
            !item->caption.empty()) {
            const double needed =
                item->font_size >= kLargeTextPoints ? kLargeTextContrast : kTextContrast;
            // A label filled with black gives a ratio of 1, so under 18 points the warning reads
            // "contrast 1.0:1, at least 4.5:1 needed".
            const double ratio = ContrastRatio(item->colour(), kLabelTextColour);
            if (ratio < needed) {
                warnings.push_back({page_name, item->name,
                                    "its text is hard to read on its colour (contrast " +
                                        RatioText(ratio) + ":1, at least " + RatioText(needed) +
                                        ":1 needed): choose a lighter colour"});
            }
        }
        // An accessible name equal to the item name means nothing better was found, so that name
        // is all a screen reader can announce.
        if (TakesFocus(*item) && AccessibleName(*item) == item->name) {
            const char* what = item->kind == ItemKind::Picture
                                   ? "a clickable picture with neither caption nor file name"
                                   : "it has no caption";
            warnings.push_back(
                {page_name, item->name,
                 std::string(what) + ": screen readers say only \"" + item->name + "\""});
        }
    }
    return warnings;
}

std::string DescribeAccessWarning(const AccessWarning& warning) {
    return warning.page + ": " + warning.item + ": " + warning.why;
}

}  // namespace quom
