// A page drawn with GDI by the page library's rules of showing one (page_showing.h):
// the page's colour, then its shown items in draw order. Pictures are drawn into
// bitmaps once, when the drawing is made; labels are measured at each painting, so a
// clock label keeps its size to its text.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <vector>

#include "item_drawing.h"
#include "page.h"
#include "picture_bitmaps.h"

namespace quom {

class PageDrawing {
  public:
    // page must outlive the drawing.
    explicit PageDrawing(const Page& page);
    PageDrawing(const PageDrawing&) = delete;
    PageDrawing& operator=(const PageDrawing&) = delete;

    // Paints the page over client, through a bitmap so that nothing flickers.
    void Paint(HDC dc, const RECT& client);
    // The item shown at point, the topmost, or nullptr.
    const PageItem* ItemAt(POINT point) const;
    // Whether a label shows the time or the date, to be painted again every
    // kClockTickMs.
    bool has_clock() const { return has_clock_; }

  private:
    struct Shown {
        const PageItem* item;
        RECT place;
        PictureBitmap picture;  // pictures only
    };

    const Page& page_;
    std::vector<Shown> items_;
    ItemFonts fonts_;
    bool has_clock_ = false;
};

}  // namespace quom
