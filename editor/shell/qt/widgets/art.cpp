/*
 * Registers the compiled art resources and renders SVG drawings from them into pixmaps. ArtPixmap
 * uses each drawing's default size; ProgramIcon uses 16, 32 and 48 pixels. InitArt does the
 * registration that the resource paths rely on.
 */
#include "editor/shell/qt/widgets/art.h"

#include <QPainter>
#include <QSvgRenderer>

// Outside any namespace, as the resource initialiser requires.
static void InitArtResources() {
    Q_INIT_RESOURCE(quom_art);
}

namespace quom {

void InitArt() {
    InitArtResources();
}

QPixmap ArtPixmap(const QString& name) {
    QSvgRenderer renderer(QStringLiteral(":/quom/%1.svg").arg(name));
    QPixmap pixmap(renderer.defaultSize());
    // A transparent fill keeps the areas the drawing leaves untouched clear.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

QIcon ProgramIcon() {
    QIcon icon;
    QSvgRenderer renderer(QStringLiteral(":/quom/quom.svg"));
    for (int size : {16, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        // render scales the drawing to fill each square pixmap.
        renderer.render(&painter);
        // The painter is ended before the pixmap is added, so the drawing is complete.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace quom
