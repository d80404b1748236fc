// The editor's artwork, drawn for this program as SVG (editor/resources) and turned
// into the program's bitmap and icon resources when it is built
// (editor/resources/win32/make_art.py): toolbar glyphs, palette images, the OK
// picture button's faces, the About picture and the program icon.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace quom {

// A bitmap resource by name (such as L"ARROW_RAISED"); nullptr when it is missing.
// Kept for the program's life.
HBITMAP ArtBitmap(const wchar_t* name);
// An icon resource by name at size x size pixels; nullptr when it is missing. Kept for
// the program's life.
HICON ArtIcon(const wchar_t* name, int size);

// Draws a bitmap with its top-left corner at (x, y).
void DrawArt(HDC dc, HBITMAP bitmap, int x, int y);

}  // namespace quom
