/*
 * Computes what a player needs to show a page fitted on a larger area and to reach it by keyboard
 * or screen reader. FitPage gives the scale and placement, and ToPage maps area points back to
 * page points. ReadingOrder sorts ShownItems by position, FocusOrder keeps those that pass
 * TakesFocus, and AccessibleName picks the spoken name.
 */
#include "editor/page/page_access.h"

#include <algorithm>
#include <cmath>

#include "editor/page/page_showing.h"

namespace quom {
namespace {

// Spaces, tabs, CR and LF at either end are ignored, and an empty or all-blank action does
// nothing. Otherwise the trimmed text must equal NONE(); exactly: "  NONE();\r\n" does nothing,
// but "none();" or "NONE ();" counts as doing something.
bool DoesSomething(const std::string& action) {
    const auto first = action.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return false;
    const auto last = action.find_last_not_of(" \t\r\n");
    return action.compare(first, last - first + 1, kNoAction) != 0;
}

}  // namespace

bool PageFit::whole() const {
    // A scale of 2.0 is whole; 4.48 is not.
    return scale == std::floor(scale);
}

bool PageFit::ToPage(int area_x, int area_y, int& page_x, int& page_y) const {
    if (area_x < left || area_y < top || area_x >= left + width || area_y >= top + height)
        return false;
    // Flooring maps every area pixel of a scaled block to the same page pixel: with scale 2 and
    // left 10, area_x 13 gives floor(1.5) = 1.
    page_x = static_cast<int>(std::floor((area_x - left) / scale));
    page_y = static_cast<int>(std::floor((area_y - top) / scale));
    return true;
}

PageFit FitPage(int page_width, int page_height, int area_width, int area_height) {
    PageFit fit;
    // ShownPageSide clamps each side to at least 1, so an empty page never divides by zero below.
    page_width = ShownPageSide(page_width);
    page_height = ShownPageSide(page_height);
    const double across = static_cast<double>(area_width) / page_width;
    const double down = static_cast<double>(area_height) / page_height;
    // A 329 x 241 page in 1920 x 1080 gives across 5.84 and down 4.48, so scale 4.48, width 1474,
    // height 1080, left 223, top 0. In a smaller area the scale is 1, the page is wider than the
    // area, and max(0, ...) puts it at the left edge.
    fit.scale = std::max(1.0, std::min(across, down));
    fit.width = static_cast<int>(std::lround(page_width * fit.scale));
    fit.height = static_cast<int>(std::lround(page_height * fit.scale));
    fit.left = std::max(0, (area_width - fit.width) / 2);
    fit.top = std::max(0, (area_height - fit.height) / 2);
    return fit;
}

bool TakesFocus(const PageItem& item) {
    if (!IsShownItem(item)) return false;
    return item.kind == ItemKind::Button || DoesSomething(item.action);
}

std::vector<const PageItem*> ReadingOrder(const Page& page) {
    std::vector<const PageItem*> order = ShownItems(page);
    // Being stable, the sort keeps ShownItems' drawing order for items with the same top and left.
    std::stable_sort(order.begin(), order.end(), [](const PageItem* a, const PageItem* b) {
        if (a->top != b->top) return a->top < b->top;
        return a->left < b->left;
    });
    return order;
}

std::vector<const PageItem*> FocusOrder(const Page& page) {
    std::vector<const PageItem*> order;
    for (const PageItem* item : ReadingOrder(page))
        if (TakesFocus(*item)) order.push_back(item);
    return order;
}

std::string AccessibleName(const PageItem& item) {
    if (!item.caption.empty()) return item.caption;
    // The directory is cut at the last slash or backslash, then the extension at the last dot:
    // "pics/cat.wmf" gives "cat". A name that starts with its only dot, such as ".wmf", is kept
    // whole, and an empty stem falls through to the item name.
    if (item.kind == ItemKind::Picture && item.HasSlotFile()) {
        const std::string& file = item.slot_text;
        const auto slash = file.find_last_of("/\\");
        const std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
        const auto dot = base.find_last_of('.');
        const std::string stem = dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
        if (!stem.empty()) return stem;
    }
    return ItemName(item.kind, item.id);
}

}  // namespace quom
