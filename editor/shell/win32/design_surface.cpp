/*
 * Mirrors the page model on screen through one surface window and a child window for each button
 * and label, while the surface paints the pictures itself. The surface and the item windows hold
 * references to the page and its items and share one font set, so the page must outlive them. A
 * change to the model reaches the screen only after Mirror or MirrorItem. Mouse messages from the
 * surface and from every item window all go to one SurfaceMouse callback, tagged with what lay
 * under the pointer.
 */
#include "editor/shell/win32/design_surface.h"

#include <algorithm>

#include "editor/shell/editor_geometry.h"
#include "editor/shell/win32/widgets/painting.h"
#include "windows/shared/win32_text.h"

namespace quom {

namespace {

const WindowClass kSurfaceClass{L"QuomPanel1", MAKEINTRESOURCEW(32515), 0, true};  // IDC_CROSS
const WindowClass kItemClass{L"QuomItem", MAKEINTRESOURCEW(32649), 0, true};       // IDC_HAND

// Pictures beneath buttons beneath labels, a higher number over a lower one.
constexpr DWORD kItemStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;

// Negative sizes become zero. For example, left 10 with width -5 gives right 10, an empty rect
// that no point lies in.
RECT RectAt(int left, int top, int width, int height) {
    return {left, top, left + std::max(width, 0), top + std::max(height, 0)};
}

}  // namespace

bool IsMouseMessage(UINT message) {
    switch (message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_XBUTTONDOWN:
        case WM_XBUTTONUP:
            return true;
        default:
            return false;
    }
}

ItemWindow::ItemWindow(const PageItem& item, ItemFonts& fonts, HWND surface, SurfaceMouse mouse)
    : item_(item), fonts_(fonts), mouse_(std::move(mouse)) {
    // The window starts at zero size; Mirror below measures the caption and gives the window its
    // real place and size.
    Create(kItemClass, kItemStyle, 0, WideFromPageText(item.name), item.left, item.top, 0, 0,
           surface);
    // Made later, it lies above every item made before it.
    ::SetWindowPos(handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Mirror();
}

std::wstring ItemWindow::Caption() const {
    return WideFromPageText(item_.caption);
}

void ItemWindow::Mirror() {
    HDC dc = ::GetDC(handle());
    // ItemPlace works out the rect from the window's device context, the item, the fonts and the
    // caption, so the window's size follows the caption's text and font.
    place_ = ItemPlace(dc, item_, fonts_, Caption());
    ::ReleaseDC(handle(), dc);
    ::SetWindowPos(handle(), nullptr, place_.left, place_.top, place_.right - place_.left,
                   place_.bottom - place_.top, SWP_NOZORDER | SWP_NOACTIVATE);
    ::InvalidateRect(handle(), nullptr, FALSE);
}

LRESULT ItemWindow::Handle(UINT message, WPARAM w, LPARAM l) {
    if (message == WM_PAINT) {
        return PaintWith([this](HDC dc) {
            RECT client;
            ::GetClientRect(handle(), &client);
            DrawItem(dc, item_, client, nullptr, fonts_, Caption());
        });
    }
    if (IsMouseMessage(message)) {
        // Item windows never handle the mouse themselves. The callback receives the item's name as
        // what was pressed, and returning 0 skips default handling.
        mouse_(handle(), message, w, l, {PointerPlace::Kind::Item, item_.name});
        return 0;
    }
    return Default(message, w, l);
}

DesignSurface::DesignSurface(const Page& page, HWND parent, SurfaceMouse mouse)
    : page_(page), mouse_(std::move(mouse)) {
    Create(kSurfaceClass, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, L"Panel1", kSurfaceLeft,
           kSurfaceTop, std::max(page.width, 0), std::max(page.height, 0), parent);
    // All buttons are made before any label, and each new window goes to the top, so every label
    // lies over every button.
    for (int id = 1; id <= kItemsPerKind; ++id) {
        buttons_[id - 1] =
            std::make_unique<ItemWindow>(page.Item(ItemKind::Button, id), fonts_, handle(), mouse_);
    }
    for (int id = 1; id <= kItemsPerKind; ++id) {
        labels_[id - 1] =
            std::make_unique<ItemWindow>(page.Item(ItemKind::Label, id), fonts_, handle(), mouse_);
    }
    Mirror();
}

DesignSurface::~DesignSurface() = default;

void DesignSurface::Mirror() {
    MirrorSize();
    for (int id = 1; id <= kItemsPerKind; ++id) {
        MirrorPicture(page_.Item(ItemKind::Picture, id));
        buttons_[id - 1]->Mirror();
        labels_[id - 1]->Mirror();
    }
    ::InvalidateRect(handle(), nullptr, FALSE);
}

void DesignSurface::MirrorItem(const PageItem& item) {
    switch (item.kind) {
        case ItemKind::Button:
            buttons_[item.id - 1]->Mirror();
            break;
        case ItemKind::Label:
            labels_[item.id - 1]->Mirror();
            break;
        case ItemKind::Picture: {
            // Both the old and the new place are invalidated, so a moved or shrunk picture leaves
            // no trace where it was. A picture has no window that could be moved instead.
            const RECT before = pictures_[item.id - 1].place;
            MirrorPicture(item);
            ::InvalidateRect(handle(), &before, FALSE);
            ::InvalidateRect(handle(), &pictures_[item.id - 1].place, FALSE);
            break;
        }
    }
}

void DesignSurface::MirrorSize() {
    ::SetWindowPos(handle(), nullptr, kSurfaceLeft, kSurfaceTop, std::max(page_.width, 0),
                   std::max(page_.height, 0), SWP_NOZORDER | SWP_NOACTIVATE);
}

void DesignSurface::MirrorPicture(const PageItem& item) {
    ShownPicture& shown = pictures_[item.id - 1];
    // A picture is drawn into its bitmap once, when it changes.
    if (!shown.made || !(shown.picture == item.picture)) {
        shown.picture = item.picture;
        shown.bitmap = PictureBitmap(shown.picture);
        shown.made = true;
    }
    shown.place = RectAt(item.left, item.top, item.picture.width, item.picture.height);
}

HWND DesignSurface::ItemHandle(ItemKind kind, int id) const {
    if (kind == ItemKind::Button) return buttons_[id - 1]->handle();
    if (kind == ItemKind::Label) return labels_[id - 1]->handle();
    return nullptr;
}

std::optional<std::string> DesignSurface::ItemAt(POINT point) const {
    RECT client;
    ::GetClientRect(handle(), &client);
    // A point outside the client area matches nothing, even where an item's place reaches beyond
    // the surface.
    if (!::PtInRect(&client, point)) return std::nullopt;
    // The search runs from the top down: labels, then buttons, then pictures, each from the
    // highest number. The first hit is therefore the item drawn on top.
    for (int id = kItemsPerKind; id >= 1; --id) {
        if (::PtInRect(&labels_[id - 1]->place(), point)) return ItemName(ItemKind::Label, id);
    }
    for (int id = kItemsPerKind; id >= 1; --id) {
        if (::PtInRect(&buttons_[id - 1]->place(), point)) return ItemName(ItemKind::Button, id);
    }
    for (int id = kItemsPerKind; id >= 1; --id) {
        if (::PtInRect(&pictures_[id - 1].place, point)) return ItemName(ItemKind::Picture, id);
    }
    return std::nullopt;
}

void DesignSurface::Paint(HDC target) {
    RECT client;
    ::GetClientRect(handle(), &client);
    if (client.right <= 0 || client.bottom <= 0) return;
    // Everything is drawn into an off-screen bitmap and copied to the screen in one BitBlt. The
    // old bitmap goes back into the memory DC before the canvas and the DC are deleted.
    HDC dc = ::CreateCompatibleDC(target);
    HBITMAP canvas = ::CreateCompatibleBitmap(target, client.right, client.bottom);
    HGDIOBJ old_canvas = ::SelectObject(dc, canvas);
    FillWith(dc, client, ToColorRef(page_.colour()));
    // Raised outer and inner bevels, beneath the items.
    DrawEdge(dc, client, true, LightColour(), DarkColour());
    RECT inner = client;
    ::InflateRect(&inner, -1, -1);
    DrawEdge(dc, inner, true, LightColour(), DarkColour());
    // Pictures are painted after both bevels, so a picture at the edge covers them; buttons and
    // labels are windows and draw themselves.
    for (int id = 1; id <= kItemsPerKind; ++id) {
        const ShownPicture& shown = pictures_[id - 1];
        shown.bitmap.Draw(dc, shown.place);
    }
    ::BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    ::SelectObject(dc, old_canvas);
    ::DeleteObject(canvas);
    ::DeleteDC(dc);
}

LRESULT DesignSurface::Handle(UINT message, WPARAM w, LPARAM l) {
    if (message == WM_PAINT) return PaintWith([this](HDC dc) { Paint(dc); });
    if (IsMouseMessage(message)) {
        // The surface's own mouse messages report the bare area, with no item name.
        mouse_(handle(), message, w, l, {PointerPlace::Kind::Surface, {}});
        return 0;
    }
    return Default(message, w, l);
}

}  // namespace quom
