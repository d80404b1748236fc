// What a page's own content decides about reaching it without the mouse or the eyes: a
// label whose colour leaves its text hard to read, an item Tab stops at whose name is
// only its item name. comp.exe tells these when it builds; it builds all the same.
#pragma once

#include <string>
#include <vector>

#include "editor/page/colour.h"
#include "editor/page/page.h"

namespace quom {

// The luminance of an RGB colour as the contrast rules measure it: 0 for black,
// 1 for white.
double RelativeLuminance(Colour rgb);

// The contrast of two RGB colours, from 1 (the same) to 21 (black on white).
double ContrastRatio(Colour first, Colour second);

// Text of at least this many points is large, and needs less contrast.
inline constexpr int kLargeTextPoints = 18;
inline constexpr double kTextContrast = 4.5;
inline constexpr double kLargeTextContrast = 3.0;

// The colour every player draws a label's text in, the window text of the usual
// system palettes.
inline constexpr Colour kLabelTextColour = RgbColour(0, 0, 0);

struct AccessWarning {
    std::string page;  // the page file, relative to the folder
    std::string item;  // "Label3"
    std::string why;   // in UTF-8
};

// The warnings for the shown items of page, whose file is page_name. A label on a
// system colour is left alone: the system pairs it with its own text colour.
std::vector<AccessWarning> AccessWarnings(const Page& page, const std::string& page_name);

// "intro.qmx: Label3: its text is hard to read ..."
std::string DescribeAccessWarning(const AccessWarning& warning);

}  // namespace quom
