// What a picture item shows: its picture as an image, and that image drawn over the
// item.
#pragma once

#include <QImage>

#include "editor/page/picture.h"

class QPainter;

namespace quom {

// Bitmaps and icons are decoded by Qt at the size they hold, metafiles played record
// by record (see PlayMetafile). A picture that cannot be drawn gives a null image:
// it costs nothing, whatever size its header claims.
QImage PictureImage(const Picture& picture);

// Draws a picture's image over target, stretched to it when their sizes differ (the
// painter draws only the part it shows), or a framed blank for a null image.
void DrawPictureImage(QPainter& painter, const QRect& target, const QImage& image);

}  // namespace quom
