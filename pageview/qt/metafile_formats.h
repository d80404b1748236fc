// The two metafile formats, each played record by record into an image.
#pragma once

#include <cstdint>
#include <string_view>

#include <QImage>

namespace quom::metafile {

// An enhanced metafile: its frame fills the image, as GDI plays it into a box.
void PlayEmf(std::string_view bytes, QImage& image);
// A placeable Windows metafile: its bounding box is the window over the image.
void PlayWmf(std::string_view bytes, QImage& image);

// A DIB whose header, colour table and bits follow one another (a "packed" DIB), of
// at most max_pixels.
QImage PackedDibImage(std::string_view dib, std::int64_t max_pixels);

// A brush's pattern bitmap is kept while the brush is; a larger one is drawn in the
// brush's base colour.
constexpr std::int64_t kMaxPatternPixels = 256 * 256;

}  // namespace quom::metafile
