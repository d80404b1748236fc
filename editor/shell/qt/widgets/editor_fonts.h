// The fonts of the editor's windows.
#pragma once

#include <QFont>

namespace quom {

// Loads the kit's faces (kit_fonts.h), in which the windows and the page are drawn
// whatever fonts the computer has. Call once at start.
void InstallFontSubstitutes();

// Window font of every window: "MS Sans Serif" 8 points, drawn in Liberation Sans.
QFont WindowFont();

// "Times New Roman", drawn in Liberation Serif, at a character height in pixels.
QFont TimesFont(int pixel_height, bool bold = false);

}  // namespace quom
