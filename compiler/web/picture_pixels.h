// A picture item's picture as pixels, drawn by the system's own drawing: bitmaps and
// icons decoded, metafiles played (with Qt on Linux, GDI on Windows), as each
// system's player shows them.
#pragma once

#include <cstdint>
#include <vector>

#include "editor/page/picture.h"

namespace quom::web {

struct Pixels {
    int width = 0;
    int height = 0;
    // Row by row from the top, 0xAARRGGBB, not premultiplied.
    std::vector<std::uint32_t> argb;
};

// Empty (no pixels) for a picture that cannot be drawn.
Pixels PicturePixels(const Picture& picture);

}  // namespace quom::web
