// A page drawn with GDI by the page library's rules of showing one (page_showing.h):
// the page's colour, then its shown items in draw order. Pictures are drawn into
// bitmaps once, when the drawing is made; labels are measured at each painting, so a
// clock label keeps its size to its text.
//
// A page shown larger than its size (full screen, a larger window) is drawn at its size
// and scaled as PageFit places it, on black: at a whole factor every page pixel becomes
// an N x N block, at other factors it is smoothed. Captions are drawn afterwards as text
// at the scaled size, so that they stay sharp.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <vector>

#include "editor/page/page.h"
#include "editor/page/page_access.h"
#include "pageview/win32/item_drawing.h"
#include "pageview/win32/picture_bitmaps.h"

namespace quom {

class PageDrawing {
  public:
    // page must outlive the drawing.
    explicit PageDrawing(const Page& page);
    PageDrawing(const PageDrawing&) = delete;
    PageDrawing& operator=(const PageDrawing&) = delete;

    // Paints the page over client, through a bitmap so that nothing flickers.
    void Paint(HDC dc, const RECT& client);
    // Paints the page over client as fit places it; at 1x at the client's top left it is
    // painted as above (the page's colour over all of the client). focus, when given,
    // gets a dotted frame.
    void Paint(HDC dc, const RECT& client, const PageFit& fit, const PageItem* focus);
    // The item shown at a point of the page, the topmost, or nullptr.
    const PageItem* ItemAt(POINT point) const;
    // Where item lies on the page as last painted, empty for an item not shown.
    RECT PlaceOf(const PageItem& item) const;
    // Whether a label shows the time or the date, to be painted again every
    // kClockTickMs.
    bool has_clock() const { return has_clock_; }

  private:
    struct Shown {
        const PageItem* item;
        RECT place;
        PictureBitmap picture;  // pictures only
    };

    // The page at its size into dc over page, captions too or not.
    void DrawPage(HDC dc, const RECT& page, bool captions);
    // The scaled page with its captions over the black client in dc.
    void DrawScaled(HDC dc, const RECT& client, const PageFit& fit);

    const Page& page_;
    std::vector<Shown> items_;
    ItemFonts fonts_;
    bool has_clock_ = false;
};

// A page rectangle on the area where fit places the page.
RECT ScaledRect(const RECT& page_rect, const PageFit& fit);

}  // namespace quom
