// How the players draw a page, in the browser's terms: the colours they take for the
// page's colour values and for a button's face, edges and text. The kit's own fixed
// colours, the same whichever system builds the web file.
#pragma once

#include <string>

#include "editor/page/colour.h"

namespace quom::web {

// "#rrggbb", system colours through the kit's table of them.
std::string CssColour(Colour colour);

// The colours of a button item, as the player paints it, and of the frame around the
// item the keyboard is on.
struct ButtonLook {
    std::string face, light, dark, text, focus;
};
ButtonLook ButtonColours();

}  // namespace quom::web
