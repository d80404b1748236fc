/*
 * Draws a picture through Qt into ARGB32 pixels; a picture Qt cannot draw gives an untouched
 * Pixels.
 */
#include "compiler/web/picture_pixels.h"

#include <QImage>

#include "pageview/qt/picture_image.h"

namespace quom::web {

Pixels PicturePixels(const Picture& picture) {
    const QImage image = PictureImage(picture).convertToFormat(QImage::Format_ARGB32);
    Pixels pixels;
    if (image.isNull()) return pixels;
    pixels.width = image.width();
    pixels.height = image.height();
    pixels.argb.reserve(static_cast<std::size_t>(pixels.width) * pixels.height);
    for (int y = 0; y < image.height(); ++y) {
        // Rows go in top to bottom, so pixel (x, y) lands at y * width + x.
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        pixels.argb.insert(pixels.argb.end(), row, row + image.width());
    }
    return pixels;
}

}  // namespace quom::web
