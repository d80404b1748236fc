/*
 * Paints a bevel over the widget in the palette's light and dark colours, either as a one-pixel 3D
 * edge around the widget or as a two-pixel line along its top, bottom or left side. The style
 * picks which of the two colours comes first.
 */
#include "pageview/qt/bevel.h"

#include <QPainter>

namespace quom {

Bevel::Bevel(Shape shape, Style style, QWidget* parent)
    : QWidget(parent), shape_(shape), style_(style) {
    // A bevel is decoration: presses fall through to whatever lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Bevel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor light = palette().color(QPalette::Light);
    const QColor dark = palette().color(QPalette::Dark);
    // Lowered puts dark on the first (top or left) line and light on the second, so the line looks
    // cut in; raised swaps them.
    const bool lowered = style_ == Style::Lowered;
    const QColor first = lowered ? dark : light;
    const QColor second = lowered ? light : dark;
    const int w = width();
    const int h = height();
    switch (shape_) {
        case Shape::Box:
            // DrawEdge takes a raised flag rather than a style, hence the negation.
            DrawEdge(painter, rect(), !lowered, light, dark);
            break;
        case Shape::TopLine:
            painter.setPen(first);
            painter.drawLine(0, 0, w - 1, 0);
            painter.setPen(second);
            painter.drawLine(0, 1, w - 1, 1);
            break;
        case Shape::BottomLine:
            painter.setPen(first);
            // The pair sits on the last two rows: for a height of 10, rows 8 and 9.
            painter.drawLine(0, h - 2, w - 1, h - 2);
            painter.setPen(second);
            painter.drawLine(0, h - 1, w - 1, h - 1);
            break;
        case Shape::LeftLine:
            painter.setPen(first);
            painter.drawLine(0, 0, 0, h - 1);
            painter.setPen(second);
            painter.drawLine(1, 0, 1, h - 1);
            break;
    }
}

}  // namespace quom
