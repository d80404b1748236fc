// The editor's window geometry in Qt's terms.
#pragma once

#include <QPoint>
#include <QRect>

#include "editor/shell/editor_geometry.h"

namespace quom {

constexpr QRect ToQRect(const Box& box) {
    return QRect(box.left, box.top, box.width, box.height);
}

constexpr QPoint ToQPoint(const Spot& spot) {
    return QPoint(spot.left, spot.top);
}

}  // namespace quom
