/*
 * Builds and paints the design surface: one child widget per page item, created once, plus hidden
 * slot labels and a hidden placeholder, all owned by this widget through Qt's parent rule. Mirror
 * copies the page model into them: the surface geometry comes from the page size, each item widget
 * from its model entry, and each slot's text from its picture. It then asks for a repaint. The
 * constructor ends with Mirror, so the widgets start in step with the page.
 */
#include "editor/shell/qt/design_surface.h"

#include <algorithm>

#include <QPainter>

#include "editor/page/page_showing.h"
#include "editor/shell/editor_geometry.h"
#include "pageview/qt/bevel.h"
#include "pageview/qt/colour_qt.h"
#include "pageview/qt/model_text.h"
#include "pageview/qt/picture_image.h"

namespace quom {

DesignSurface::DesignSurface(const Page& page, QWidget* parent) : QWidget(parent), page_(page) {
    setObjectName(QStringLiteral("Panel1"));
    setCursor(Qt::CrossCursor);
    // Created in the order they are drawn: a widget made later lies on top.
    for (const ItemKind kind : kDrawOrder) {
        // Ids run from 1; every array is indexed by id - 1.
        for (int id = 1; id <= kItemsPerKind; ++id) {
            const PageItem& item = page.Item(kind, id);
            switch (kind) {
                case ItemKind::Picture:
                    pictures_[id - 1] = new ItemPicture(item, this);
                    break;
                case ItemKind::Button:
                    buttons_[id - 1] = new ItemButton(item, this);
                    break;
                case ItemKind::Label:
                    labels_[id - 1] = new ItemLabel(item, this);
                    break;
            }
        }
    }
    for (int id = 1; id <= kItemsPerKind; ++id) {
        // Each slot is named from its picture id and only holds that picture's slot text, which
        // Mirror sets; it stays hidden here.
        QLabel* slot = new QLabel(this);
        slot->setObjectName(QString::fromStdString(SlotWidgetName(id)));
        slot->hide();
        slots_[id - 1] = slot;
    }
    placeholder_ = new QLabel(this);
    placeholder_->setObjectName(QStringLiteral("Image7"));
    placeholder_->setPixmap(QPixmap::fromImage(PictureImage(PlaceholderPicture())));
    placeholder_->hide();
    Mirror();
}

void DesignSurface::Mirror() {
    // A negative page width or height is given to the widget as zero; the page keeps its own
    // value, since it is only read here.
    setGeometry(kSurfaceLeft, kSurfaceTop, std::max(page_.width, 0), std::max(page_.height, 0));
    for (int id = 1; id <= kItemsPerKind; ++id) {
        // The picture's entry is read once and serves both its widget and its slot text.
        const PageItem& picture = page_.Item(ItemKind::Picture, id);
        pictures_[id - 1]->Mirror(picture);
        buttons_[id - 1]->Mirror(page_.Item(ItemKind::Button, id));
        labels_[id - 1]->Mirror(page_.Item(ItemKind::Label, id));
        slots_[id - 1]->setText(FromModelText(picture.slot_text));
    }
    update();
}

void DesignSurface::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& pal = palette();
    // The page colour fills the whole surface, then two edges in the palette's light and dark
    // colours frame it, the second one pixel in from each side.
    painter.fillRect(rect(), ToQColor(page_.colour()));
    DrawEdge(painter, rect(), true, pal.color(QPalette::Light), pal.color(QPalette::Dark));
    DrawEdge(painter, rect().adjusted(1, 1, -1, -1), true, pal.color(QPalette::Light),
             pal.color(QPalette::Dark));
}

}  // namespace quom
