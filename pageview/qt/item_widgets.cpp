/*
 * Wraps each page item in a widget that copies the item's name, place, font and content, and
 * paints through the shared item drawing. Each constructor runs the common setup, then Mirror.
 * Mirror can be called again whenever the item changes, and it stores what paintEvent needs. A
 * button takes the item's width and height, a label sizes itself to its text, and a picture takes
 * its picture's size.
 */
#include "pageview/qt/item_widgets.h"

#include <algorithm>

#include <QPainter>

#include "editor/page/page_showing.h"
#include "pageview/qt/colour_qt.h"
#include "pageview/qt/item_drawing.h"
#include "pageview/qt/item_fonts.h"
#include "pageview/qt/model_text.h"
#include "pageview/qt/picture_image.h"

namespace quom {

namespace {

void SetupItem(QWidget* widget, const PageItem& item) {
    widget->setObjectName(FromModelText(item.name));
    widget->setCursor(Qt::PointingHandCursor);
}

}  // namespace

ItemButton::ItemButton(const PageItem& item, QWidget* parent) : QWidget(parent) {
    SetupItem(this, item);
    Mirror(item);
}

void ItemButton::Mirror(const PageItem& item) {
    caption_ = FromModelText(item.caption);
    setFont(ItemFont(item.font_size));
    // Negative sizes are clamped to zero so setGeometry never gets one.
    setGeometry(item.left, item.top, std::max(item.width, 0), std::max(item.height, 0));
    update();
}

void ItemButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    DrawButtonItem(painter, rect(), caption_, font(), palette());
}

ItemLabel::ItemLabel(const PageItem& item, QWidget* parent) : QLabel(parent) {
    SetupItem(this, item);
    setAlignment(Qt::AlignCenter);
    setTextFormat(Qt::PlainText);
    Mirror(item);
}

void ItemLabel::Mirror(const PageItem& item) {
    setFont(ItemFont(item.font_size));
    QPalette pal = palette();
    // The background is kept in the palette's Window role, which paintEvent reads back. A system
    // colour is resolved to the application palette at the time Mirror runs.
    pal.setColor(QPalette::Window, ToQColor(item.colour()));
    setPalette(pal);
    // Only the position comes from the item; ShowText sets the size.
    move(item.left, item.top);
    ShowText(FromModelText(item.caption));
}

void ItemLabel::ShowText(const QString& text) {
    setText(text);
    // Resizing after setText keeps the widget fitted to whatever text is shown, including text set
    // from outside Mirror.
    resize(LabelItemSize(font(), text));
}

void ItemLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    DrawLabelItem(painter, rect(), text(), font(), palette().color(QPalette::Window), palette());
}

ItemPicture::ItemPicture(const PageItem& item, QWidget* parent) : QWidget(parent) {
    SetupItem(this, item);
    Mirror(item);
}

void ItemPicture::Mirror(const PageItem& item) {
    // The image is rebuilt only when the picture changes or none has been made yet. made_ forces
    // the first build even if the default shown_ equals the item's picture. Geometry is still
    // updated on every call.
    if (!made_ || !(shown_ == item.picture)) {
        shown_ = item.picture;
        image_ = PictureImage(shown_);
        made_ = true;
        update();
    }
    // The size comes from the picture itself, not from the item's width and height.
    setGeometry(item.left, item.top, std::max(item.picture.width, 0),
                std::max(item.picture.height, 0));
}

void ItemPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    DrawPictureImage(painter, rect(), image_);
}

}  // namespace quom
