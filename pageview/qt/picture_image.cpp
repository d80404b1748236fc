/*
 * Turns a picture item's bytes into a QImage: Qt's BMP and ICO readers decode bitmaps and icons,
 * and metafiles are played. It also draws that image into an item's rectangle, with a framed blank
 * in place of a null image.
 */
#include "pageview/qt/picture_image.h"

#include <QPainter>

#include "editor/page/page_showing.h"
#include "pageview/qt/colour_qt.h"
#include "pageview/qt/metafile_player.h"

namespace quom {

namespace {

QImage Decoded(const Picture& picture, const char* format) {
    QImage image;
    // A decode that fails leaves the image null, which DrawPictureImage shows as a blank.
    image.loadFromData(reinterpret_cast<const uchar*>(picture.bytes.data()),
                       static_cast<int>(picture.bytes.size()), format);
    return image;
}

}  // namespace

QImage PictureImage(const Picture& picture) {
    switch (picture.kind) {
        case PictureKind::Bitmap:
            return Decoded(picture, "BMP");
        case PictureKind::Icon:
            return Decoded(picture, "ICO");
        case PictureKind::EnhancedMetafile:
        case PictureKind::Metafile:
            return PlayMetafile(picture);
    }
    return QImage();
}

void DrawPictureImage(QPainter& painter, const QRect& target, const QImage& image) {
    if (target.isEmpty()) return;
    if (image.isNull()) {
        painter.fillRect(target, ToQColor(kBlankPictureFill));
        painter.setPen(ToQColor(kBlankPictureFrame));
        painter.setBrush(Qt::NoBrush);
        // The rectangle is shrunk by one on the right and bottom so the one-pixel outline stays
        // inside target.
        painter.drawRect(target.adjusted(0, 0, -1, -1));
    } else if (image.size() == target.size()) {
        // At equal size the image is drawn unscaled at the corner.
        painter.drawImage(target.topLeft(), image);
    } else {
        painter.drawImage(target, image);
    }
}

}  // namespace quom
