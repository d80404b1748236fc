#include "page_showing.h"

#include <algorithm>

namespace quom {

bool IsShownItem(const PageItem& item) {
    return item.top != kHiddenTop;
}

std::vector<const PageItem*> ShownItems(const Page& page) {
    std::vector<const PageItem*> shown;
    for (const ItemKind kind : kDrawOrder) {
        for (int id = 1; id <= kItemsPerKind; ++id) {
            const PageItem& item = page.Item(kind, id);
            if (IsShownItem(item)) shown.push_back(&item);
        }
    }
    return shown;
}

ItemClock ClockOf(const PageItem& item) {
    if (item.kind != ItemKind::Label) return ItemClock::None;
    if (item.caption == kTimeCaption) return ItemClock::Time;
    if (item.caption == kDateCaption) return ItemClock::Date;
    return ItemClock::None;
}

int ShownPageSide(int side) {
    return std::clamp(side, 1, kLargestPageSide);
}

}  // namespace quom
