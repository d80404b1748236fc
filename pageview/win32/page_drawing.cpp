#include "page_drawing.h"

#include <algorithm>

#include "page_showing.h"

namespace quom {

PageDrawing::PageDrawing(const Page& page) : page_(page) {
    HDC screen = ::GetDC(nullptr);
    for (const PageItem* item : ShownItems(page)) {
        Shown shown{item, ItemPlace(screen, *item, fonts_), {}};
        if (item->kind == ItemKind::Picture) shown.picture = PictureBitmap(item->picture);
        has_clock_ = has_clock_ || ClockOf(*item) != ItemClock::None;
        items_.push_back(std::move(shown));
    }
    ::ReleaseDC(nullptr, screen);
}

void PageDrawing::Paint(HDC target, const RECT& client) {
    HDC dc = ::CreateCompatibleDC(target);
    HBITMAP canvas = ::CreateCompatibleBitmap(target, std::max<LONG>(client.right, 1),
                                              std::max<LONG>(client.bottom, 1));
    HGDIOBJ old_canvas = ::SelectObject(dc, canvas);
    HBRUSH page = ::CreateSolidBrush(ToColorRef(page_.colour()));
    ::FillRect(dc, &client, page);
    ::DeleteObject(page);
    for (Shown& shown : items_) {
        if (shown.item->kind == ItemKind::Label) shown.place = ItemPlace(dc, *shown.item, fonts_);
        DrawItem(dc, *shown.item, shown.place, &shown.picture, fonts_);
    }
    ::BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    ::SelectObject(dc, old_canvas);
    ::DeleteObject(canvas);
    ::DeleteDC(dc);
}

const PageItem* PageDrawing::ItemAt(POINT point) const {
    // The last drawn is on top.
    for (auto shown = items_.rbegin(); shown != items_.rend(); ++shown) {
        if (::PtInRect(&shown->place, point)) return shown->item;
    }
    return nullptr;
}

}  // namespace quom
