#include "compiler/web/page_look.h"

#include <cstdio>

namespace quom::web {

namespace {

constexpr const char* kFace = "#efefef";
constexpr const char* kLight = "#ffffff";
constexpr const char* kDark = "#9f9f9f";
constexpr const char* kText = "#000000";
constexpr const char* kHighlight = "#308cc6";

// The colour of a Windows system colour index (GetSysColor's numbering): a light
// desktop's, the one the Linux player's palette gives too.
const char* SystemColour(int index) {
    switch (index) {
        case 5:   // COLOR_WINDOW
        case 9:   // COLOR_CAPTIONTEXT
        case 14:  // COLOR_HIGHLIGHTTEXT
        case 20:  // COLOR_BTNHIGHLIGHT
            return kLight;
        case 6:  // COLOR_WINDOWFRAME
            return "#767676";
        case 7:   // COLOR_MENUTEXT
        case 8:   // COLOR_WINDOWTEXT
        case 18:  // COLOR_BTNTEXT
            return kText;
        case 13:  // COLOR_HIGHLIGHT
            return kHighlight;
        case 16:  // COLOR_BTNSHADOW
            return kDark;
        case 24:  // COLOR_INFOBK
            return "#ffffdc";
        default:  // COLOR_BTNFACE and the rest
            return kFace;
    }
}

}  // namespace

std::string CssColour(Colour colour) {
    if (IsSystemColour(colour)) return SystemColour(SystemColourIndex(colour));
    char css[8];
    std::snprintf(css, sizeof css, "#%02x%02x%02x", RedOf(colour), GreenOf(colour), BlueOf(colour));
    return css;
}

ButtonLook ButtonColours() {
    return {kFace, kLight, kDark, kText, kHighlight};
}

}  // namespace quom::web
