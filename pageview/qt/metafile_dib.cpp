/*
 * Turns a bitmap carried in a metafile record into a QImage. DibPixels reads the pixel count the
 * header claims, so a caller can refuse or pay for it before any decoding. DibImage puts a 14-byte
 * BMP file header in front of the record's header and bits, and lets Qt's BMP reader decode the
 * whole.
 */
#include "pageview/qt/metafile_dib.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace quom::metafile {

namespace {

// A bitmap inside a picture of more pixels than this is left out: 64 MB decoded.
constexpr std::int64_t kMaxBitmapPixels = std::int64_t{4096} * 4096;

// Little-endian read; bytes past the end count as zero.
std::uint32_t U32(std::string_view b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) {
        v = (v << 8) | (at + i < b.size() ? static_cast<unsigned char>(b[at + i]) : 0);
    }
    return v;
}

void Put32(std::string& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>(v >> (8 * i));
}

}  // namespace

std::int64_t DibPixels(std::string_view info) {
    if (info.size() < 12) return 0;
    const std::uint32_t header = U32(info, 0);
    if (header == 12) {  // BITMAPCOREHEADER
        // A 12-byte core header packs an unsigned 16-bit width and an unsigned 16-bit height into
        // the word at 4.
        return std::int64_t{static_cast<std::uint16_t>(U32(info, 4))} *
               static_cast<std::uint16_t>(U32(info, 4) >> 16);
    }
    if (header < 40 || info.size() < 40) return 0;
    const std::int64_t width = static_cast<std::int32_t>(U32(info, 4));
    // A negative height marks a top-down bitmap, so only its magnitude counts; a width of zero or
    // less claims nothing.
    const std::int64_t height = std::llabs(static_cast<std::int32_t>(U32(info, 8)));
    return width > 0 ? width * height : 0;
}

QImage DibImage(std::string_view info, std::string_view bits, std::int64_t max_pixels) {
    const std::int64_t pixels = DibPixels(info);
    if (pixels <= 0 || pixels > std::min(kMaxBitmapPixels, max_pixels)) return QImage();
    // As a BMP file: the file header, then the record's header and bits.
    std::string file(14, '\0');
    file[0] = 'B';
    file[1] = 'M';
    Put32(file, 2, static_cast<std::uint32_t>(14 + info.size() + bits.size()));
    // The bits start right after the file header and the record's header, so the header passed in
    // must end with its colour table.
    Put32(file, 10, static_cast<std::uint32_t>(14 + info.size()));
    file.append(info);
    file.append(bits);
    QImage image;
    image.loadFromData(reinterpret_cast<const uchar*>(file.data()), static_cast<int>(file.size()),
                       "BMP");
    return image;
}

}  // namespace quom::metafile
