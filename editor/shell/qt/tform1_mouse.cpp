// The mouse on the main window, the design surface and its items, handed to the core
// with what lies under the pointer. Where each event goes (a held pointer, the release
// to the press's target, a click on an item) is the core's rule.
#include <QMouseEvent>

#include "editor/shell/qt/mouse_forwarder.h"
#include "editor/shell/qt/tform1.h"
#include "pageview/qt/item_widgets.h"
#include "pageview/qt/model_text.h"

namespace quom {

namespace {

// Maps Qt's button flags to the core's bits. Every button other than left, right and middle sets
// the single bit kOtherButton, so Back and Forward held together give only kOtherButton.
unsigned ButtonBits(Qt::MouseButtons buttons) {
    unsigned bits = 0;
    if (buttons & Qt::LeftButton) bits |= kLeftButton;
    if (buttons & Qt::RightButton) bits |= kRightButton;
    if (buttons & Qt::MiddleButton) bits |= kMiddleButton;
    if (buttons & ~(Qt::LeftButton | Qt::RightButton | Qt::MiddleButton)) bits |= kOtherButton;
    return bits;
}

// A double-click is reported as a second press, so the core sees press, release, press, release.
// Every type that is not a press or a release counts as a move.
MouseEvent::Kind KindOf(const QMouseEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return MouseEvent::Kind::Press;
        case QEvent::MouseButtonRelease:
            return MouseEvent::Kind::Release;
        default:
            return MouseEvent::Kind::Move;
    }
}

// Only the three item widget classes count as items. Any other child of panel1_ is not treated as
// an item.
bool IsItem(const QWidget* widget) {
    return qobject_cast<const ItemButton*>(widget) != nullptr ||
           qobject_cast<const ItemLabel*>(widget) != nullptr ||
           qobject_cast<const ItemPicture*>(widget) != nullptr;
}

}  // namespace

// Both forwarders are parented to this window. The surface one drops the widget argument. The item
// one watches IDs 1..kItemsPerKind of each of the three kinds, so it watches 3 × kItemsPerKind
// widgets.
void TForm1::WatchSurfaceMouse() {
    surface_mouse_ =
        new MouseForwarder([this](QWidget*, QMouseEvent* event) { Panel1Mouse(event); }, this);
    surface_mouse_->Watch(panel1_);
    item_mouse_ = new MouseForwarder(
        [this](QWidget* item, QMouseEvent* event) { ItemMouse(item, event); }, this);
    for (int id = 1; id <= kItemsPerKind; ++id) {
        item_mouse_->Watch(panel1_->Button(id));
        item_mouse_->Watch(panel1_->Label(id));
        item_mouse_->Watch(panel1_->PictureItem(id));
    }
}

// childAt gives the deepest visible child under the point. So a widget inside an item, or any
// child that is neither panel1_ nor an item on it, gives the default place. A point outside the
// window also gives the default place.
PointerPlace TForm1::PlaceAt(const QPointF& global_position) const {
    const QPoint position = mapFromGlobal(global_position).toPoint();
    if (!rect().contains(position)) return {};
    const QWidget* under = childAt(position);
    if (under == nullptr) return {PointerPlace::Kind::Background, {}};
    if (under == panel1_) return {PointerPlace::Kind::Surface, {}};
    if (under->parentWidget() == panel1_ && IsItem(under))
        return {PointerPlace::Kind::Item, ToModelText(under->objectName())};
    return {};
}

// The position is in this window's coordinates, not the surface's. button is the one button that
// changed; buttons is the whole set held after the event.
MouseEvent TForm1::CoreEvent(const QMouseEvent* event, PointerPlace under) const {
    const QPoint position = mapFromGlobal(event->globalPosition()).toPoint();
    return {KindOf(event),
            ButtonBits(event->button()),
            ButtonBits(event->buttons()),
            position.x(),
            position.y(),
            std::move(under)};
}

// A press goes to what was pressed; every other event to what lies under the pointer.
void TForm1::Panel1Mouse(QMouseEvent* event) {
    // Qt keeps delivering moves and the release to the widget that took the press. So only the
    // press uses the receiver, and every later event is placed by where the pointer really is.
    const bool press = KindOf(event) == MouseEvent::Kind::Press;
    core_.Mouse(CoreEvent(event, press ? PointerPlace{PointerPlace::Kind::Surface, {}}
                                       : PlaceAt(event->globalPosition())));
}

void TForm1::ItemMouse(QWidget* item, QMouseEvent* event) {
    // The press names the item by its object name, the same name that PlaceAt gives when the
    // pointer is over the item.
    const bool press = KindOf(event) == MouseEvent::Kind::Press;
    core_.Mouse(CoreEvent(
        event, press ? PointerPlace{PointerPlace::Kind::Item, ToModelText(item->objectName())}
                     : PlaceAt(event->globalPosition())));
}

// The window's own handlers get the events that no child accepted. Each one is placed by PlaceAt.
void TForm1::mousePressEvent(QMouseEvent* event) {
    core_.Mouse(CoreEvent(event, PlaceAt(event->globalPosition())));
}

void TForm1::mouseDoubleClickEvent(QMouseEvent* event) {
    core_.Mouse(CoreEvent(event, PlaceAt(event->globalPosition())));
}

void TForm1::mouseMoveEvent(QMouseEvent* event) {
    core_.Mouse(CoreEvent(event, PlaceAt(event->globalPosition())));
}

void TForm1::mouseReleaseEvent(QMouseEvent* event) {
    core_.Mouse(CoreEvent(event, PlaceAt(event->globalPosition())));
}

}  // namespace quom
