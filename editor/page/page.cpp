/*
 * Sets up and maintains the pool of page items and the page colour they may share. The pool's
 * constructor names every item and gives it its default left edge, caption or placeholder picture
 * and empty slot. Page::SetColour passes a new colour on to labels that still follow the page,
 * while PageItem::SetColour detaches a label once it gets a colour of its own. Reset returns every
 * item to hidden with its default action and caption or picture.
 */
#include "editor/page/page.h"

namespace quom {

void PageItem::SetColour(Colour colour) {
    // Returning early keeps follows_page_ set when a label is given the colour it already has, so
    // it goes on following later page colour changes.
    if (colour == colour_) return;
    colour_ = colour;
    follows_page_ = false;
}

ItemPool::ItemPool() {
    for (ItemKind kind : kAllKinds) {
        for (int id = 1; id <= kItemsPerKind; ++id) {
            PageItem& item = Item(kind, id);
            item.kind = kind;
            item.id = id;
            item.name = ItemName(kind, id);
            item.left = DefaultLeft(kind, id);
            if (kind != ItemKind::Picture) item.caption = item.name;
            if (kind == ItemKind::Picture) {
                item.picture = PlaceholderPicture();
                item.slot_text = EmptySlotText(id);
            }
        }
    }
}

PageItem* ItemPool::Find(std::string_view name) {
    for (PageItem& item : items_)
        if (item.name == name) return &item;
    return nullptr;
}

const PageItem* ItemPool::Find(std::string_view name) const {
    // Reuses the non-const search; the result is handed back as a const pointer, so no item is
    // changed through it.
    return const_cast<ItemPool*>(this)->Find(name);
}

void Page::SetColour(Colour colour) {
    colour_ = colour;
    for (int id = 1; id <= kItemsPerKind; ++id) {
        PageItem& label = Item(ItemKind::Label, id);
        // Writes colour_ directly as a friend: going through PageItem::SetColour would clear
        // follows_page_ and detach the label after the first page colour change.
        if (label.follows_page_) label.colour_ = colour;
    }
}

void Page::Reset() {
    for (PageItem& item : pool_) {
        item.top = kHiddenTop;
        item.action = kNoAction;
        if (item.kind == ItemKind::Picture) {
            item.picture = PlaceholderPicture();
            item.slot_text = EmptySlotText(item.id);
        } else {
            item.caption = item.name;
        }
    }
}

}  // namespace quom
