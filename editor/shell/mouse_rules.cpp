// Moving items and sizing the page with the mouse.
//
// A press goes to what lies under the pointer: an item (which selects it), the design
// surface's bare area (the drag state) or the window's bare background (the resize
// state); a press anywhere else goes nowhere. After a left-button press, that target
// holds the pointer: it gets every move wherever the pointer is, until the left button
// comes up. The moves of a drag with another button are reported only where the
// pointer is over a bare area, so the item does not follow the pointer off the
// surface.
//
// The release, of whatever button, always goes to the target of the press. Were it
// reported only over a bare area, a drag with another button released off the surface
// would never end: the item would jump to the pointer at every later move over the
// surface, and a press there would always land on the item itself.
//
// A click on an item is a press and a release of the left button, both over it; it
// selects the item and never moves it.
#include "editor/shell/editor_core.h"

namespace quom {

EditorCore::Target EditorCore::TargetOf(const PointerPlace& place) {
    switch (place.kind) {
        case PointerPlace::Kind::Surface:
            return Target::Surface;
        case PointerPlace::Kind::Background:
            return Target::Background;
        case PointerPlace::Kind::Item:
            return Target::Item;
        case PointerPlace::Kind::Elsewhere:
            break;
    }
    return Target::None;
}

void EditorCore::Mouse(const MouseEvent& event) {
    if (event.kind == MouseEvent::Kind::Press) {
        PressOn(TargetOf(event.under), event);
        return;
    }
    const bool left_release =
        event.kind == MouseEvent::Kind::Release && event.button == kLeftButton;
    const bool click = left_release && !pressed_item_.empty() &&
                       event.under.kind == PointerPlace::Kind::Item &&
                       event.under.item == pressed_item_;
    if (left_release) pressed_item_.clear();
    MoveOrRelease(event);
    if (click) SelectItem(event.under.item);
}

void EditorCore::PressOn(Target target, const MouseEvent& event) {
    if (target == Target::None) return;
    if (target == Target::Item && event.button == kLeftButton) pressed_item_ = event.under.item;
    if (target == Target::Surface) StartDrag();
    if (target == Target::Background) StartResize();
    // The first button down decides where the releases go.
    if (event.buttons == event.button) pressed_on_ = target;
    if (event.button == kLeftButton) captured_by_ = target;
}

void EditorCore::MoveOrRelease(const MouseEvent& event) {
    const bool release = event.kind == MouseEvent::Kind::Release;
    // A hold whose release never came (the window lost the pointer) ends with the
    // first move without the button.
    if (!release && (event.buttons & kLeftButton) == 0) captured_by_ = Target::None;
    Target target = captured_by_;
    if (release) {
        target = pressed_on_;
    } else if (target == Target::None) {
        target = TargetOf(event.under);
    }
    if (release && event.button == kLeftButton) captured_by_ = Target::None;
    if (release && event.buttons == 0) pressed_on_ = Target::None;

    switch (target) {
        case Target::Surface:
            if (release) {
                EndDrag();
            } else {
                DragTo(event.x - kSurfaceLeft, event.y - kSurfaceTop);
            }
            break;
        case Target::Background:
            if (release) {
                EndResize();
            } else {
                ResizeTo(event.x, event.y);
            }
            break;
        case Target::Item:
        case Target::None:
            break;
    }
}

void EditorCore::StartDrag() {
    dragging_ = true;
    ChoosePointerTool();
}

void EditorCore::DragTo(int x, int y) {
    if (!dragging_) return;
    // No offset from where the press was, no grid, no clamping: the corner jumps to
    // the pointer.
    PageItem* item = SelectedItem();
    if (item == nullptr) return;
    item->left = x;
    item->top = y;
    host_.ShowItem(*item);
}

void EditorCore::EndDrag() {
    dragging_ = false;
}

void EditorCore::StartResize() {
    resizing_ = true;
}

void EditorCore::ResizeTo(int x, int y) {
    if (!resizing_) return;
    // Height first, then width; the surface's top-left corner stays where it is.
    page_.height = PageExtent(y - kSurfaceTop);
    page_.width = PageExtent(x - kSurfaceLeft);
    host_.ShowPageSize(page_);
}

void EditorCore::EndResize() {
    resizing_ = false;
}

}  // namespace quom
