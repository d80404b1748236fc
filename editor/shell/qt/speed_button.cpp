/*
 * Draws the button by hand. It paints a two-ring bevel that turns sunken while the button is held
 * down. The glyph and caption are centred together as one block, and the block moves one pixel
 * right and down while the button is held.
 */
#include "editor/shell/qt/speed_button.h"

#include <QPainter>

#include "pageview/qt/bevel.h"

namespace quom {

namespace {

// Space between glyph and caption.
constexpr int kGlyphSpacing = 2;

}  // namespace

SpeedButton::SpeedButton(const QString& caption, QWidget* parent) : QAbstractButton(parent) {
    setText(caption);
    // Clicking never moves the keyboard focus away from the widget that had it.
    setFocusPolicy(Qt::NoFocus);
}

void SpeedButton::SetGlyph(const QPixmap& glyph) {
    glyph_ = glyph;
    update();
}

void SpeedButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& pal = palette();
    painter.fillRect(rect(), pal.color(QPalette::Button));
    const bool down = isDown();
    const QRect outer = rect();
    if (down) {
        DrawEdge(painter, outer, false, pal.color(QPalette::Light), pal.color(QPalette::Shadow));
        DrawEdge(painter, outer.adjusted(1, 1, -1, -1), false, pal.color(QPalette::Button),
                 pal.color(QPalette::Dark));
    } else {
        DrawEdge(painter, outer, true, pal.color(QPalette::Light), pal.color(QPalette::Shadow));
        DrawEdge(painter, outer.adjusted(1, 1, -1, -1), true, pal.color(QPalette::Button),
                 pal.color(QPalette::Dark));
    }

    const QFontMetrics metrics(font());
    // The "&" markers are not drawn, so they are left out of the measure: "&Save" is measured as
    // "Save".
    const int text_width = metrics.horizontalAdvance(QString(text()).remove(u'&'));
    const int glyph_width = glyph_.isNull() ? 0 : glyph_.width() + kGlyphSpacing;
    const int offset = down ? 1 : 0;
    // Example: width 80, a 16-pixel glyph plus 2 spacing gives 18, text 30: x = (80 - 18 - 30) / 2
    // = 16, or 17 while down.
    int x = (width() - glyph_width - text_width) / 2 + offset;
    if (!glyph_.isNull()) {
        painter.drawPixmap(x, (height() - glyph_.height()) / 2 + offset, glyph_);
        x += glyph_width;
    }
    painter.setPen(pal.color(isEnabled() ? QPalette::ButtonText : QPalette::Dark));
    // TextShowMnemonic draws the letter after "&" underlined instead of showing the ampersand.
    painter.drawText(QRect(x, offset, text_width + 1, height()),
                     Qt::AlignVCenter | Qt::AlignLeft | Qt::TextShowMnemonic, text());
}

}  // namespace quom
