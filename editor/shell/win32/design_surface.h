// The design surface Panel1: the page, with its 20 buttons and 20 labels as child
// windows over the 20 pictures, which the surface draws itself. The windows and
// pictures mirror the page model; items outside the surface (the hidden ones at top
// -200) are cut off by it. Items are drawn by the Windows players' drawing of a page
// (item_drawing.h), except that a label shows its caption as written: V_Time and V_Date
// become the clock only when a page is played.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "editor/page/page.h"
#include "editor/shell/editor_host.h"
#include "editor/shell/win32/widgets/window.h"
#include "pageview/win32/item_drawing.h"
#include "pageview/win32/picture_bitmaps.h"

namespace quom {

// A mouse message of the surface or of an item window, with what was pressed (for a
// press): the surface's bare area or the item.
using SurfaceMouse =
    std::function<void(HWND from, UINT message, WPARAM w, LPARAM l, const PointerPlace& pressed)>;

class ItemWindow;

class DesignSurface final : public Window {
  public:
    DesignSurface(const Page& page, HWND parent, SurfaceMouse mouse);
    ~DesignSurface() override;

    // Brings every window and picture in line with the page model.
    void Mirror();
    void MirrorItem(const PageItem& item);
    // Only the page's size changed.
    void MirrorSize();

    // The name of the topmost item at point (in the surface's client area): labels over
    // buttons over pictures, a higher number over a lower one; nothing on the bare area
    // or outside the surface.
    std::optional<std::string> ItemAt(POINT point) const;

    // The window of a button or label item.
    HWND ItemHandle(ItemKind kind, int id) const;

  protected:
    LRESULT Handle(UINT message, WPARAM w, LPARAM l) override;

  private:
    struct ShownPicture {
        Picture picture;
        PictureBitmap bitmap;
        bool made = false;
        RECT place{};
    };

    void Paint(HDC dc);
    void MirrorPicture(const PageItem& item);

    const Page& page_;
    SurfaceMouse mouse_;
    ItemFonts fonts_;
    std::array<std::unique_ptr<ItemWindow>, kItemsPerKind> buttons_;
    std::array<std::unique_ptr<ItemWindow>, kItemsPerKind> labels_;
    std::array<ShownPicture, kItemsPerKind> pictures_;
};

// A button or label item: a child window of the surface at the item's place.
class ItemWindow final : public Window {
  public:
    ItemWindow(const PageItem& item, ItemFonts& fonts, HWND surface, SurfaceMouse mouse);

    void Mirror();
    const RECT& place() const { return place_; }

  protected:
    LRESULT Handle(UINT message, WPARAM w, LPARAM l) override;

  private:
    std::wstring Caption() const;

    const PageItem& item_;
    ItemFonts& fonts_;
    SurfaceMouse mouse_;
    RECT place_{};
};

// Whether a message is one of the mouse messages the editor's moving rules take.
bool IsMouseMessage(UINT message);

}  // namespace quom
