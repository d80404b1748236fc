/*
 * Paints the swatch from the stored page colour and converts it to a QColor only when drawn;
 * SetColour repaints.
 */
#include "editor/shell/qt/shape.h"

#include <QPainter>

#include "pageview/qt/colour_qt.h"

namespace quom {

Shape::Shape(Colour fill, QWidget* parent) : QWidget(parent), colour_(fill) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Shape::SetColour(Colour colour) {
    colour_ = colour;
    update();
}

QColor Shape::fill() const {
    return ToQColor(colour_);
}

void Shape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.setBrush(fill());
    // Shrinking by one pixel keeps the pen's right and bottom lines inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace quom
