// The fonts of the editor's windows, made once and kept for the program's life.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace quom {

// "MS Sans Serif" at 8 points: the windows' own texts.
HFONT WindowFont();
// "Times New Roman" of a character height in pixels: the "..." buttons and the About
// box's title and version.
HFONT TimesFont(int pixel_height, bool bold = false);

// Gives a control the window font.
void UseWindowFont(HWND control);

}  // namespace quom
