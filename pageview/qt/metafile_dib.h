// Device-independent bitmaps as metafiles carry them: a BITMAPINFO header (with its
// colour table) and the pixel bits, each from its own place in a record.
#pragma once

#include <cstdint>
#include <string_view>

#include <QImage>

namespace quom::metafile {

// The pixels a DIB's header claims (a few bytes of run-length bits can claim
// millions), or 0 when it is no header.
std::int64_t DibPixels(std::string_view info);

// The bitmap, or a null image when the header is not one Qt's BMP reader takes, the
// bits are shorter than it says, or it has more pixels than max_pixels or than a
// bitmap in a picture may have.
QImage DibImage(std::string_view info, std::string_view bits,
                std::int64_t max_pixels = std::int64_t{4096} * 4096);

}  // namespace quom::metafile
