// Drawing the editor's windows: the three-dimensional edges and bevel lines of their
// panels, buttons and frames, in the system's colours.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace quom {

void FillWith(HDC dc, const RECT& rect, COLORREF colour);

// A one-pixel edge just inside rect: raised is light at the top and left and dark at
// the bottom and right, lowered the other way round.
void DrawEdge(HDC dc, const RECT& rect, bool raised, COLORREF light, COLORREF dark);

// The system's colours of a three-dimensional edge.
COLORREF LightColour();   // the highlight
COLORREF DarkColour();    // the shadow
COLORREF ShadowColour();  // the dark shadow
COLORREF FaceColour();    // the button face

// A lowered line of two pixels: dark above light, or left of it.
void HorizontalBevel(HDC dc, int left, int top, int width);
void VerticalBevel(HDC dc, int left, int top, int height);
// A lowered frame: dark at the top and left, light at the bottom and right.
void LoweredFrame(HDC dc, const RECT& rect);
// A panel with raised outer and inner edges, filled with the button face.
void RaisedPanel(HDC dc, const RECT& rect);

}  // namespace quom
