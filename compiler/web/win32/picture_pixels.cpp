/*
 * Turns a picture into ARGB pixels through the platform's bitmap drawing; when no pixels come
 * back, width and height keep their defaults.
 */
#include "compiler/web/picture_pixels.h"

#include "pageview/win32/picture_bitmaps.h"

namespace quom::web {

Pixels PicturePixels(const Picture& picture) {
    const PictureBitmap bitmap(picture);
    Pixels pixels;
    pixels.argb = bitmap.Argb();
    if (pixels.argb.empty()) return pixels;
    pixels.width = bitmap.width();
    pixels.height = bitmap.height();
    return pixels;
}

}  // namespace quom::web
