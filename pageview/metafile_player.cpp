#include "metafile_player.h"

#include <cmath>

#include "metafile_formats.h"

namespace quom {

namespace {

// A picture of more pixels than this is drawn scaled down to about this many, its
// shape kept: 16 MB of image at most.
constexpr qint64 kMaxImagePixels = qint64{2048} * 2048;

}  // namespace

QSize MetafileImageSize(int width, int height) {
    if (width <= 0 || height <= 0) return QSize();
    const qint64 pixels = qint64{width} * height;
    if (pixels <= kMaxImagePixels) return QSize(width, height);
    const double scale = std::sqrt(double(kMaxImagePixels) / double(pixels));
    return QSize(std::max(1, int(width * scale)), std::max(1, int(height * scale)));
}

QImage PlayMetafile(const Picture& picture) {
    const QSize size = MetafileImageSize(picture.width, picture.height);
    if (size.isEmpty()) return QImage();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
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
