// How the Linux player draws a page, in the browser's terms: the colours it takes
// for the page's colour values and for a button's face, edges and text, and the
// size of the items' font. Taken from the running application, so a page built here
// looks as the player shows it here.
#pragma once

#include <string>

#include <QString>

#include "editor/page/colour.h"

namespace quom::web {

// "#rrggbb", system colours through the player's own palette table.
QString CssColour(Colour colour);

// The colours of a button item, as the player paints it, and of the frame around the
// item the keyboard is on.
struct ButtonLook {
    QString face, light, dark, text, focus;
};
ButtonLook ButtonColours();

// The items' font at a number of points: its size in pixels (the player rounds it to
// whole pixels), and the height of one line, which with the caption's width gives a
// label its size.
struct FontLook {
    int pixels = 0;
    int line_height = 0;
};
FontLook ItemFontLook(int points);

// The width of text in the items' font, as a label is sized to its caption.
int CaptionWidth(const QString& text, int points);

}  // namespace quom::web
