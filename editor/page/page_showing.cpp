#include "editor/page/page_showing.h"

#include <algorithm>
#include <cmath>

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

ImageSize PictureImageSize(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    const std::int64_t pixels = std::int64_t{width} * height;
    if (pixels <= kLargestPictureImage) return {width, height};
    const double scale = std::sqrt(double(kLargestPictureImage) / double(pixels));
    std::int64_t scaled_width = std::max(1, int(width * scale));
    std::int64_t scaled_height = std::max(1, int(height * scale));
    // A side scaled below one pixel stays one; the other then takes no more than the
    // image's pixels, or a hairline picture would be a long image of many megabytes.
    if (scaled_width > scaled_height) {
        scaled_width = std::min(scaled_width, kLargestPictureImage / scaled_height);
    } else {
        scaled_height = std::min(scaled_height, kLargestPictureImage / scaled_width);
    }
    return {int(scaled_width), int(scaled_height)};
}

}  // namespace quom
