// The two metafile formats, each played record by record into an image.
#pragma once

#include <string_view>

#include <QImage>

namespace quom::metafile {

// An enhanced metafile: its frame fills the image, as GDI plays it into a box.
void PlayEmf(std::string_view bytes, QImage& image);
// A placeable Windows metafile: its bounding box is the window over the image.
void PlayWmf(std::string_view bytes, QImage& image);

// A DIB whose header, colour table and bits follow one another (a "packed" DIB).
QImage PackedDibImage(std::string_view dib);

}  // namespace quom::metafile
