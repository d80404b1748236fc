/*
 * Routes the mouse events of watched widgets to one handler. Watch installs this object as an
 * event filter on a widget. The filter passes each press, double click, move and release to the
 * handler, marks it accepted and returns true, so Qt delivers it no further.
 */
#include "editor/shell/qt/mouse_forwarder.h"

#include <QMouseEvent>
#include <QWidget>

namespace quom {

MouseForwarder::MouseForwarder(Handler handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)) {}

void MouseForwarder::Watch(QWidget* widget) {
    widget->installEventFilter(this);
}

bool MouseForwarder::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        // A double click reaches the handler as its own event type.
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            handler_(static_cast<QWidget*>(watched), static_cast<QMouseEvent*>(event));
            event->accept();
            return true;
        default:
            return false;
    }
}

}  // namespace quom
