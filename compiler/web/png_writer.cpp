/*
 * Encodes pixels as a PNG file at 8 bits per sample, RGB when every pixel is opaque and RGBA
 * otherwise. PngFile lays out each row as bytes and lets AppendFiltered choose and apply a filter
 * against the row above. It then compresses all the filtered rows with zlib and wraps the result
 * in IHDR, IDAT and IEND chunks, which Chunk frames with a length and a CRC. Invalid dimensions or
 * a failed compression give an empty string.
 */
#include "compiler/web/png_writer.h"

#include <cstdlib>

#include <zlib.h>

namespace quom::web {

namespace {

void Put32(std::string& out, std::uint32_t value) {
    // Most significant byte first, as PNG stores all its integers.
    for (int shift : {24, 16, 8, 0}) out += static_cast<char>(value >> shift & 0xFF);
}

void Chunk(std::string& out, const char* type, const std::string& data) {
    Put32(out, static_cast<std::uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    // The CRC covers the type and the data but not the length, as PNG defines it.
    uLong crc = crc32(0, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    Put32(out, static_cast<std::uint32_t>(crc));
}

bool Deflate(const std::string& raw, std::string* out) {
    // compressBound is the largest size compress2 can produce, so the buffer never runs short, and
    // it is shrunk to the real size afterwards. compress2 writes a zlib stream, the form an IDAT
    // chunk holds.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    out->resize(size);
    if (compress2(reinterpret_cast<Bytef*>(out->data()), &size,
                  reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        return false;
    out->resize(size);
    return true;
}

// The filter of a row: each of the five tried, the one whose bytes, read as signed,
// sum smallest in size kept (the usual choice: it makes smooth pictures and
// gradients far smaller). row and above are the raw bytes; bpp the bytes a pixel.
void AppendFiltered(std::string& out, const std::string& row, const std::string& above,
                    std::size_t bpp) {
    std::string best;
    long best_cost = -1;
    std::string filtered(row.size() + 1, '\0');
    // Types 0 to 4 are None, Sub, Up, Average and Paeth; a and c count as 0 left of the first
    // pixel.
    for (int type = 0; type <= 4; ++type) {
        filtered[0] = static_cast<char>(type);
        long cost = 0;
        for (std::size_t i = 0; i < row.size(); ++i) {
            const int x = static_cast<unsigned char>(row[i]);
            const int a = i >= bpp ? static_cast<unsigned char>(row[i - bpp]) : 0;
            const int b = static_cast<unsigned char>(above[i]);
            const int c = i >= bpp ? static_cast<unsigned char>(above[i - bpp]) : 0;
            int guess = 0;
            if (type == 1) guess = a;
            if (type == 2) guess = b;
            if (type == 3) guess = (a + b) / 2;
            if (type == 4) {
                const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
                // Paeth picks the neighbour nearest to a + b - c, preferring a, then b, then c on
                // ties.
                guess = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            const auto value = static_cast<unsigned char>(x - guess);
            filtered[i + 1] = static_cast<char>(value);
            // Bytes are read as signed, so 0xFE costs 2 and 0x03 costs 3. A tie keeps the lower
            // filter type.
            cost += value < 128 ? value : 256 - value;
        }
        if (best_cost < 0 || cost < best_cost) {
            best_cost = cost;
            best = filtered;
        }
    }
    out += best;
}

}  // namespace

std::string PngFile(const Pixels& pixels) {
    if (pixels.width <= 0 || pixels.height <= 0 ||
        pixels.argb.size() != static_cast<std::size_t>(pixels.width) * pixels.height)
        return {};
    bool opaque = true;
    // A single pixel with alpha below 0xFF makes the whole file RGBA.
    for (std::uint32_t p : pixels.argb) opaque = opaque && (p >> 24) == 0xFF;
    const int channels = opaque ? 3 : 4;
    std::string raw;
    raw.reserve(static_cast<std::size_t>(pixels.height) * (1 + pixels.width * channels));
    // The first row is filtered against zeros, which is how PNG treats the row above the first.
    std::string above(static_cast<std::size_t>(pixels.width) * channels, '\0'), row;
    for (int y = 0; y < pixels.height; ++y) {
        row.clear();
        for (int x = 0; x < pixels.width; ++x) {
            const std::uint32_t p = pixels.argb[static_cast<std::size_t>(y) * pixels.width + x];
            for (int shift : {16, 8, 0}) row += static_cast<char>(p >> shift & 0xFF);
            if (!opaque) row += static_cast<char>(p >> 24);
        }
        AppendFiltered(raw, row, above, static_cast<std::size_t>(channels));
        // The row just written becomes the reference for the next one; the old buffer is cleared
        // and reused.
        above.swap(row);
    }
    std::string idat;
    if (!Deflate(raw, &idat)) return {};
    std::string header;
    Put32(header, static_cast<std::uint32_t>(pixels.width));
    Put32(header, static_cast<std::uint32_t>(pixels.height));
    header += static_cast<char>(8);               // bits a sample
    header += static_cast<char>(opaque ? 2 : 6);  // RGB or RGBA
    header += std::string(3, '\0');               // deflate, filter 0, no interlace
    std::string png("\x89PNG\r\n\x1a\n", 8);
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", idat);
    Chunk(png, "IEND", {});
    return png;
}

}  // namespace quom::web
