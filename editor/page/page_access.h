// The rules of reaching a page, the same in every player: fitting it on a larger
// screen, the order the keyboard takes through its items, and the names a screen
// reader gives them. A page played with the mouse at its own size needs none of them.
#pragma once

#include <string>
#include <vector>

#include "editor/page/page.h"

namespace quom {

// Where a page of page_width x page_height lies in an area (a full screen or an
// enlarged window): scaled by the largest factor that fits with the aspect kept, and
// centred; what is left around it is black. A page never shrinks below its own size
// in a smaller area (scale 1, placed at the area's top left), as a window at the
// page's size shows it today.
struct PageFit {
    double scale = 1.0;
    int left = 0;  // the scaled page's rectangle in the area
    int top = 0;
    int width = 0;
    int height = 0;

    // A whole factor draws every page pixel as an N x N block.
    bool whole() const;
    // The page point under an area point, or false when the point is outside the page.
    bool ToPage(int area_x, int area_y, int& page_x, int& page_y) const;
};
PageFit FitPage(int page_width, int page_height, int area_width, int area_height);

// Whether Tab stops at the item: a shown button, or a shown label or picture whose
// action does something (not NONE(); or empty).
bool TakesFocus(const PageItem& item);

// Every shown item in reading order: top to bottom, then left to right (items at the
// same place in drawing order). A screen reader reads a page in this order.
std::vector<const PageItem*> ReadingOrder(const Page& page);

// The items Tab walks through: those of ReadingOrder that take focus.
std::vector<const PageItem*> FocusOrder(const Page& page);

// The name a screen reader gives the item: its caption; for a picture without one,
// its file's name without the extension; the item's own name (Button1) when there is
// nothing else, so that no button is announced without a name.
std::string AccessibleName(const PageItem& item);

}  // namespace quom
