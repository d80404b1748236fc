#include "compiler/web/page_look.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>

#include "pageview/qt/colour_qt.h"
#include "pageview/qt/item_fonts.h"

namespace quom::web {

namespace {

QString Css(const QColor& colour) {
    return colour.toRgb().name(QColor::HexRgb);
}

}  // namespace

QString CssColour(Colour colour) {
    return Css(ToQColor(colour));
}

ButtonLook ButtonColours() {
    const QPalette palette = QGuiApplication::palette();
    return {Css(palette.color(QPalette::Button)), Css(palette.color(QPalette::Light)),
            Css(palette.color(QPalette::Dark)), Css(palette.color(QPalette::WindowText)),
            Css(palette.color(QPalette::Highlight))};
}

FontLook ItemFontLook(int points) {
    const QFont font = ItemFont(points);
    return {QFontInfo(font).pixelSize(), QFontMetrics(font).height()};
}

int CaptionWidth(const QString& text, int points) {
    return QFontMetrics(ItemFont(points)).horizontalAdvance(text);
}

}  // namespace quom::web
