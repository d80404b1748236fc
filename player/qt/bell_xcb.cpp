#include "player/qt/bell.h"

#include <xcb/xcb.h>

#include <QGuiApplication>

namespace quom {

void RingBell() {
    if (qGuiApp == nullptr) return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) return;
    // 0: the bell at the volume the server is set to.
    xcb_bell(x11->connection(), 0);
    xcb_flush(x11->connection());
}

}  // namespace quom
