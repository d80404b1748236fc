/*
 * Paints a PageView on a window's whole area. FitOn asks FitPage where the page lies and at what
 * scale; PaintPage fills the rest of the area black, paints the page directly at scale 1 or
 * through PaintScaled otherwise, and lastly lets PaintFocusFrame mark the keyboard's item.
 * PaintScaled renders the pixel layers into a page-sized image, stretches it onto the fitted
 * rectangle, then paints the captions through a scaled painter so their text is drawn at the
 * enlarged size.
 */
#include "player/qt/page_painting.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>

namespace quom {

PageFit FitOn(const PageView& view, const QSize& area) {
    return FitPage(view.size().width(), view.size().height(), area.width(), area.height());
}

QColor FocusColour() {
    return QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
}

namespace {

void PaintScaled(QPainter& painter, const PageView& view, const PageFit& fit) {
    QImage pixels(view.size(), QImage::Format_RGB32);
    {
        // The inner painter lives only inside the braces, so it has finished with the image before
        // the image is drawn.
        QPainter page(&pixels);
        view.Paint(page, PageView::Layers::Pixels);
    }
    const QRect target(fit.left, fit.top, fit.width, fit.height);
    painter.save();
    // Without smoothing Qt samples the nearest pixel: at a whole factor each page
    // pixel becomes an N x N block.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, !fit.whole());
    painter.drawImage(target, pixels);
    // Translate then scale maps a page point x to fit.left + x * scale, the same place the
    // stretched image put that pixel, so captions land over their panels.
    painter.translate(fit.left, fit.top);
    painter.scale(fit.scale, fit.scale);
    view.Paint(painter, PageView::Layers::Captions);
    painter.restore();
}

void PaintFocusFrame(QPainter& painter, const PageView& view, const PageFit& fit,
                     const PageItem* focused) {
    for (const PageView::Shown& shown : view.items()) {
        if (shown.item != focused) continue;
        // Cut to the page first, so an item reaching past the page gets its frame within the page.
        const QRect box = shown.box & QRect(QPoint(0, 0), view.size());
        // The frame lies on the pixels just around the item, one screen pixel wide.
        const QRect scaled(fit.left + static_cast<int>(box.left() * fit.scale),
                           fit.top + static_cast<int>(box.top() * fit.scale),
                           static_cast<int>(box.width() * fit.scale + 0.5),
                           static_cast<int>(box.height() * fit.scale + 0.5));
        painter.save();
        painter.setPen(QPen(FocusColour(), 0, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // Moving the top-left out by one puts the outline on the pixels just outside the item.
        // Example: scaled (60, 10, 60, 24) is drawn as (59, 9, 61, 25), lines at x 59 and 120
        // around item pixels 60 to 119.
        painter.drawRect(scaled.adjusted(-1, -1, 0, 0));
        painter.restore();
        return;
    }
}

}  // namespace

void PaintPage(QPainter& painter, const PageView& view, const QSize& area,
               const PageItem* focused) {
    const PageFit fit = FitOn(view, area);
    const QRect page(fit.left, fit.top, fit.width, fit.height);
    // The black around the page, where the area is larger.
    const QRegion around = QRegion(QRect(QPoint(0, 0), area)).subtracted(page);
    for (const QRect& part : around) painter.fillRect(part, Qt::black);
    // At scale 1 the page is painted straight onto the window, with no image in between.
    if (fit.scale == 1.0) {
        painter.save();
        painter.translate(fit.left, fit.top);
        view.Paint(painter);
        painter.restore();
    } else {
        PaintScaled(painter, view, fit);
    }
    // Drawn last so the frame lies over the page.
    if (focused != nullptr) PaintFocusFrame(painter, view, fit, focused);
}

}  // namespace quom
