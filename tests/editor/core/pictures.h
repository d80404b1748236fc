// Picture files for the core's tables, built byte by byte.
#pragma once

#include <cstdint>
#include <string>

namespace quom_test {

// A 24-bit BI_RGB bitmap file of width x height pixels, every pixel blue.
inline std::string BitmapFile(int width, int height) {
    const auto put = [](std::string& out, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    const int row_bytes = (width * 3 + 3) / 4 * 4;
    const std::uint32_t pixels = static_cast<std::uint32_t>(row_bytes * height);
    std::string file = "BM";
    put(file, 14 + 40 + pixels, 4);  // bfSize
    put(file, 0, 4);                 // bfReserved1, bfReserved2
    put(file, 14 + 40, 4);           // bfOffBits
    put(file, 40, 4);                // biSize: BITMAPINFOHEADER
    put(file, static_cast<std::uint32_t>(width), 4);
    put(file, static_cast<std::uint32_t>(height), 4);  // bottom-up
    put(file, 1, 2);                                   // biPlanes
    put(file, 24, 2);                                  // biBitCount
    put(file, 0, 4);                                   // biCompression: BI_RGB
    put(file, pixels, 4);                              // biSizeImage
    put(file, 2835, 4);                                // 72 dots per inch, both ways
    put(file, 2835, 4);
    put(file, 0, 4);  // biClrUsed
    put(file, 0, 4);  // biClrImportant
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x) row += std::string("\xFF\x00\x00", 3);  // blue, green, red
        row.resize(static_cast<std::size_t>(row_bytes), '\0');
        file += row;
    }
    return file;
}

}  // namespace quom_test
