/*
 * Draws page items on whatever painter it is given, from only the box, text, font and palette
 * passed in. A button is a filled panel with two nested raised edges and a centred caption. A
 * label is a background fill with centred text. The composite calls draw their layers in order,
 * fill first, so the text lands on top. DrawEdge supplies the one-pixel 3D outline.
 */
#include "pageview/qt/item_drawing.h"

#include <QFontMetrics>
#include <QPainter>

#include "editor/page/page_showing.h"

namespace quom {

void DrawButtonItem(QPainter& painter, const QRect& box, const QString& caption, const QFont& font,
                    const QPalette& palette) {
    DrawButtonPanel(painter, box, palette);
    DrawButtonCaption(painter, box, caption, font, palette);
}

void DrawButtonPanel(QPainter& painter, const QRect& box, const QPalette& palette) {
    painter.fillRect(box, palette.color(QPalette::Button));
    // The outer edge traces the box, and the inner one is inset a pixel on every side. For an
    // 80x20 box at 0,0 the inner edge spans x 1 to 78 and y 1 to 18, giving a two-pixel bevel.
    DrawEdge(painter, box, true, palette.color(QPalette::Light), palette.color(QPalette::Dark));
    DrawEdge(painter, box.adjusted(1, 1, -1, -1), true, palette.color(QPalette::Light),
             palette.color(QPalette::Dark));
}

void DrawButtonCaption(QPainter& painter, const QRect& box, const QString& caption,
                       const QFont& font, const QPalette& palette) {
    painter.setFont(font);
    painter.setPen(palette.color(QPalette::WindowText));
    // TextSingleLine keeps the caption on one line even if it contains line breaks.
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, caption);
}

void DrawLabelItem(QPainter& painter, const QRect& box, const QString& text, const QFont& font,
                   const QColor& background, const QPalette& palette) {
    painter.fillRect(box, background);
    DrawLabelText(painter, box, text, font, palette);
}

void DrawLabelText(QPainter& painter, const QRect& box, const QString& text, const QFont& font,
                   const QPalette& palette) {
    // An empty label leaves just the background that DrawLabelItem has already filled.
    if (text.isEmpty()) return;
    // The flags a centred plain-text label has always drawn its text with: tabs
    // expanded, the direction the text's own characters give.
    const int flags = Qt::AlignCenter | Qt::TextExpandTabs |
                      (text.isRightToLeft() ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight);
    painter.setFont(font);
    painter.setPen(palette.color(QPalette::WindowText));
    painter.drawText(box, flags, text);
}

QSize LabelItemSize(const QFont& font, const QString& text) {
    const QFontMetrics metrics(font);
    // kLabelBorders is added to both the width and the height, so the text has the same margin on
    // each axis.
    return QSize(metrics.horizontalAdvance(text) + kLabelBorders, metrics.height() + kLabelBorders);
}

void DrawEdge(QPainter& painter, const QRect& rect, bool raised, const QColor& light,
              const QColor& dark) {
    const QColor top_left = raised ? light : dark;
    const QColor bottom_right = raised ? dark : light;
    painter.setPen(top_left);
    // QRect's right and bottom are inclusive, so all four lines lie inside rect.
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.drawLine(rect.topLeft(), rect.bottomLeft());
    // The bottom-right pen draws last, so the top-right and bottom-left corner pixels end up in
    // its colour.
    painter.setPen(bottom_right);
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
}

}  // namespace quom
