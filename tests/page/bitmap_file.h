// A 24-bit BMP file built in memory, for tests that need a picture of known pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace quom_test {

inline void PutLittle(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A bottom-up 24-bit BMP of width x height whose pixel (x, y), y counted from the top,
// has the colour rgb(x, y) gives as 0xRRGGBB.
inline std::string Bitmap24File(int width, int height,
                                const std::function<std::uint32_t(int, int)>& rgb) {
    const int row = (width * 3 + 3) & ~3;
    std::string bytes = "BM";
    PutLittle(bytes, static_cast<std::uint32_t>(54 + row * height), 4);
    PutLittle(bytes, 0, 4);
    PutLittle(bytes, 54, 4);  // where the pixels start
    PutLittle(bytes, 40, 4);  // BITMAPINFOHEADER
    PutLittle(bytes, static_cast<std::uint32_t>(width), 4);
    PutLittle(bytes, static_cast<std::uint32_t>(height), 4);
    PutLittle(bytes, 1, 2);   // planes
    PutLittle(bytes, 24, 2);  // bits per pixel
    PutLittle(bytes, 0, 4);   // BI_RGB
    PutLittle(bytes, static_cast<std::uint32_t>(row * height), 4);
    PutLittle(bytes, 2835, 4);  // 72 dots per inch each way
    PutLittle(bytes, 2835, 4);
    PutLittle(bytes, 0, 4);
    PutLittle(bytes, 0, 4);
    for (int y = height - 1; y >= 0; --y) {
        std::string line;
        for (int x = 0; x < width; ++x) PutLittle(line, rgb(x, y), 3);  // blue, green, red
        line.resize(static_cast<std::size_t>(row), '\0');
        bytes += line;
    }
    return bytes;
}

}  // namespace quom_test
