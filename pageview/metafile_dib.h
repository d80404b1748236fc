// Device-independent bitmaps as metafiles carry them: a BITMAPINFO header (with its
// colour table) and the pixel bits, each from its own place in a record.
#pragma once

#include <string_view>

#include <QImage>

namespace quom::metafile {

// The bitmap, or a null image when the header is not one Qt's BMP reader takes, the
// bits are shorter than it says, or it is larger than a bitmap in a picture may be.
QImage DibImage(std::string_view info, std::string_view bits);

}  // namespace quom::metafile
