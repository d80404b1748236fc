/*
 * Draws the flat and three-dimensional parts of the editor's windows from solid-filled rectangles
 * in system colours. Each fill creates and deletes its own brush, so nothing is left selected in
 * the DC.
 */
#include "editor/shell/win32/widgets/painting.h"

namespace quom {

void FillWith(HDC dc, const RECT& rect, COLORREF colour) {
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(dc, &rect, brush);
    ::DeleteObject(brush);
}

void DrawEdge(HDC dc, const RECT& r, bool raised, COLORREF light, COLORREF dark) {
    // An empty or inverted rect draws nothing.
    if (r.right <= r.left || r.bottom <= r.top) return;
    const COLORREF top_left = raised ? light : dark;
    const COLORREF bottom_right = raised ? dark : light;
    // Top and left lines go first. The bottom and right lines then overwrite the shared corners,
    // so the top-right and bottom-left pixels take the bottom-right colour.
    FillWith(dc, {r.left, r.top, r.right, r.top + 1}, top_left);
    FillWith(dc, {r.left, r.top, r.left + 1, r.bottom}, top_left);
    FillWith(dc, {r.left, r.bottom - 1, r.right, r.bottom}, bottom_right);
    FillWith(dc, {r.right - 1, r.top, r.right, r.bottom}, bottom_right);
}

COLORREF LightColour() {
    return ::GetSysColor(COLOR_BTNHIGHLIGHT);
}

COLORREF DarkColour() {
    return ::GetSysColor(COLOR_BTNSHADOW);
}

COLORREF ShadowColour() {
    return ::GetSysColor(COLOR_3DDKSHADOW);
}

COLORREF FaceColour() {
    return ::GetSysColor(COLOR_BTNFACE);
}

void HorizontalBevel(HDC dc, int left, int top, int width) {
    FillWith(dc, {left, top, left + width, top + 1}, DarkColour());
    FillWith(dc, {left, top + 1, left + width, top + 2}, LightColour());
}

void VerticalBevel(HDC dc, int left, int top, int height) {
    FillWith(dc, {left, top, left + 1, top + height}, DarkColour());
    FillWith(dc, {left + 1, top, left + 2, top + height}, LightColour());
}

void LoweredFrame(HDC dc, const RECT& rect) {
    DrawEdge(dc, rect, false, LightColour(), DarkColour());
}

void RaisedPanel(HDC dc, const RECT& rect) {
    FillWith(dc, rect, FaceColour());
    DrawEdge(dc, rect, true, LightColour(), DarkColour());
    // Example: rect {0,0,10,10} gets a raised edge on its border and another on {1,1,9,9}, a
    // two-pixel raised border over the face fill.
    RECT inner = rect;
    ::InflateRect(&inner, -1, -1);
    DrawEdge(dc, inner, true, LightColour(), DarkColour());
}

}  // namespace quom
