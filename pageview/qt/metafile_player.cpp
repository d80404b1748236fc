/*
 * Sizes a picture's image with the page library's PictureImageSize. It then plays the picture's
 * bytes into a transparent, premultiplied ARGB image of that size, with PlayEmf for enhanced
 * metafiles and PlayWmf for Windows metafiles.
 */
#include "pageview/qt/metafile_player.h"

#include "editor/page/page_showing.h"
#include "pageview/qt/metafile_formats.h"

namespace quom {

QSize MetafileImageSize(int width, int height) {
    const ImageSize size = PictureImageSize(width, height);
    return QSize(size.width, size.height);
}

QImage PlayMetafile(const Picture& picture) {
    const QSize size = MetafileImageSize(picture.width, picture.height);
    if (size.isEmpty()) return QImage();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A null image means Qt could not allocate the pixels; neither player is called then.
    if (image.isNull()) return QImage();
    image.fill(Qt::transparent);
    switch (picture.kind) {
        case PictureKind::EnhancedMetafile:
            metafile::PlayEmf(picture.bytes, image);
            return image;
        case PictureKind::Metafile:
            metafile::PlayWmf(picture.bytes, image);
            return image;
        default:
            return QImage();
    }
}

}  // namespace quom
