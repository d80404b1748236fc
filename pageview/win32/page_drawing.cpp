#include "pageview/win32/page_drawing.h"

#include <algorithm>
#include <cmath>

#include "editor/page/page_showing.h"

namespace quom {

namespace {

// A bitmap of width x height selected into a memory DC compatible with target, both
// freed with it.
class Canvas {
  public:
    Canvas(HDC target, int width, int height)
        : dc_(::CreateCompatibleDC(target)),
          bitmap_(::CreateCompatibleBitmap(target, std::max(width, 1), std::max(height, 1))),
          old_(::SelectObject(dc_, bitmap_)) {}
    ~Canvas() {
        ::SelectObject(dc_, old_);
        ::DeleteObject(bitmap_);
        ::DeleteDC(dc_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    HDC dc() const { return dc_; }

  private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
};

int Scaled(int page_coordinate, double scale) {
    return static_cast<int>(std::lround(page_coordinate * scale));
}

bool Overlap(const RECT& a, const RECT& b) {
    RECT both;
    return ::IntersectRect(&both, &a, &b) != FALSE;
}

void DrawFocusFrame(HDC dc, RECT frame) {
    // Inside the button's raised edges; a small item is framed at its own edge.
    if (frame.right - frame.left > 6 && frame.bottom - frame.top > 6) ::InflateRect(&frame, -2, -2);
    ::SetTextColor(dc, RGB(0, 0, 0));
    ::SetBkColor(dc, RGB(255, 255, 255));
    ::DrawFocusRect(dc, &frame);
}

}  // namespace

RECT ScaledRect(const RECT& r, const PageFit& fit) {
    return {fit.left + Scaled(r.left, fit.scale), fit.top + Scaled(r.top, fit.scale),
            fit.left + Scaled(r.right, fit.scale), fit.top + Scaled(r.bottom, fit.scale)};
}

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

void PageDrawing::DrawPage(HDC dc, const RECT& page, bool captions) {
    HBRUSH colour = ::CreateSolidBrush(ToColorRef(page_.colour()));
    ::FillRect(dc, &page, colour);
    ::DeleteObject(colour);
    for (Shown& shown : items_) {
        if (shown.item->kind == ItemKind::Label) shown.place = ItemPlace(dc, *shown.item, fonts_);
        if (captions) {
            DrawItem(dc, *shown.item, shown.place, &shown.picture, fonts_);
        } else {
            DrawItem(dc, *shown.item, shown.place, &shown.picture, fonts_, std::wstring());
        }
    }
}

void PageDrawing::Paint(HDC target, const RECT& client) {
    Canvas canvas(target, client.right, client.bottom);
    DrawPage(canvas.dc(), client, true);
    ::BitBlt(target, 0, 0, client.right, client.bottom, canvas.dc(), 0, 0, SRCCOPY);
}

void PageDrawing::Paint(HDC target, const RECT& client, const PageFit& fit, const PageItem* focus) {
    Canvas canvas(target, client.right, client.bottom);
    if (fit.scale > 1.0) {
        DrawScaled(canvas.dc(), client, fit);
    } else if (fit.left == 0 && fit.top == 0) {
        DrawPage(canvas.dc(), client, true);
    } else {
        // At its size on a screen larger one way only: centred on black, drawn straight
        // onto the screen's canvas (a page as large as a screen needs no second one).
        ::FillRect(canvas.dc(), &client, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        ::SetViewportOrgEx(canvas.dc(), fit.left, fit.top, nullptr);
        DrawPage(canvas.dc(), {0, 0, ShownPageSide(page_.width), ShownPageSide(page_.height)},
                 true);
        ::SetViewportOrgEx(canvas.dc(), 0, 0, nullptr);
    }
    if (focus != nullptr) DrawFocusFrame(canvas.dc(), ScaledRect(PlaceOf(*focus), fit));
    ::BitBlt(target, 0, 0, client.right, client.bottom, canvas.dc(), 0, 0, SRCCOPY);
}

void PageDrawing::DrawScaled(HDC dc, const RECT& client, const PageFit& fit) {
    ::FillRect(dc, &client, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    const int width = ShownPageSide(page_.width), height = ShownPageSide(page_.height);
    Canvas page(dc, width, height);
    const RECT whole{0, 0, width, height};
    DrawPage(page.dc(), whole, false);
    // Nearest pixel at whole factors, so that each page pixel is a block of the same
    // colour; smoothed otherwise.
    ::SetStretchBltMode(dc, fit.whole() ? COLORONCOLOR : HALFTONE);
    ::SetBrushOrgEx(dc, 0, 0, nullptr);
    ::StretchBlt(dc, fit.left, fit.top, fit.width, fit.height, page.dc(), 0, 0, width, height,
                 SRCCOPY);
    // Captions in draw order. An item drawn over an earlier item's caption covers it
    // again, as at the page's size: its part of the page is scaled anew before its own
    // caption.
    std::vector<RECT> captioned;
    for (const Shown& shown : items_) {
        const RECT& place = shown.place;
        const bool covers = std::any_of(captioned.begin(), captioned.end(),
                                        [&](const RECT& r) { return Overlap(r, place); });
        const RECT on_screen = ScaledRect(place, fit);
        if (covers) {
            ::StretchBlt(dc, on_screen.left, on_screen.top, on_screen.right - on_screen.left,
                         on_screen.bottom - on_screen.top, page.dc(), place.left, place.top,
                         place.right - place.left, place.bottom - place.top, SRCCOPY);
        }
        if (shown.item->kind == ItemKind::Picture) continue;
        DrawItemCaption(dc, *shown.item, on_screen, fonts_.At(shown.item->font_size, fit.scale),
                        ShownCaption(*shown.item));
        captioned.push_back(place);
    }
}

const PageItem* PageDrawing::ItemAt(POINT point) const {
    // The last drawn is on top.
    for (auto shown = items_.rbegin(); shown != items_.rend(); ++shown) {
        if (::PtInRect(&shown->place, point)) return shown->item;
    }
    return nullptr;
}

RECT PageDrawing::PlaceOf(const PageItem& item) const {
    for (const Shown& shown : items_) {
        if (shown.item == &item) return shown.place;
    }
    return {};
}

}  // namespace quom
