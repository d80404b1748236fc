// The one drawing of each kind of page item, on any painter: the editor's item widgets
// and the player's page window both draw with these, so the two show the same pixels.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

namespace quom {

// A button: a panel in the palette's button colour with raised outer and inner bevels
// and its caption centred on one line.
void DrawButtonItem(QPainter& painter, const QRect& box, const QString& caption, const QFont& font,
                    const QPalette& palette);
// Its two layers, for a page scaled on a large screen: the panel as pixels, the
// caption as text at the scaled size.
void DrawButtonPanel(QPainter& painter, const QRect& box, const QPalette& palette);
void DrawButtonCaption(QPainter& painter, const QRect& box, const QString& caption,
                       const QFont& font, const QPalette& palette);

// A label: its text centred on its background colour; and the text alone.
void DrawLabelItem(QPainter& painter, const QRect& box, const QString& text, const QFont& font,
                   const QColor& background, const QPalette& palette);
void DrawLabelText(QPainter& painter, const QRect& box, const QString& text, const QFont& font,
                   const QPalette& palette);

// The size of a label showing text: the text's advance and height and the label's
// borders.
QSize LabelItemSize(const QFont& font, const QString& text);

// Draws a one-pixel 3D edge just inside rect: raised is light top-left and dark
// bottom-right, lowered the other way round.
void DrawEdge(QPainter& painter, const QRect& rect, bool raised, const QColor& light,
              const QColor& dark);

}  // namespace quom
