// Pictures as PNG files, written with zlib: 8-bit RGB, or RGBA when any pixel is not
// opaque; each row filtered by the filter that suits it best.
#pragma once

#include <string>

#include "compiler/web/picture_pixels.h"

namespace quom::web {

// The PNG file of pixels; empty for an empty picture or when zlib fails.
std::string PngFile(const Pixels& pixels);

}  // namespace quom::web
