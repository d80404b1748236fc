// A picture item's picture drawn once into a bitmap, which the page's painting then
// stretches to the item. A stranger's picture costs bounded memory and time: the page
// library has checked its header, the bitmap is no larger than the page library's
// PictureImageSize (a larger picture is drawn smaller, as on Linux), a bitmap or icon claiming more
// than 8192x8192 pixels is not decoded and a metafile is drawn only as far as the page library's
// budget of records and pixels goes (metafile_payment.h). Bitmaps and icons go through
// GDI; metafiles through GDI's playback. Metafiles and icons cover only what they
// draw, as on Linux.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdint>
#include <vector>

#include "editor/page/picture.h"

namespace quom {

class PictureBitmap {
  public:
    PictureBitmap() = default;
    explicit PictureBitmap(const Picture& picture);
    ~PictureBitmap();
    PictureBitmap(PictureBitmap&& other) noexcept;
    PictureBitmap& operator=(PictureBitmap&& other) noexcept;
    PictureBitmap(const PictureBitmap&) = delete;
    PictureBitmap& operator=(const PictureBitmap&) = delete;

    // Stretched to target; a picture that could not be drawn shows the page library's
    // framed blank.
    void Draw(HDC dc, const RECT& target) const;
    bool drawn() const { return bitmap_ != nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }
    // The drawn pixels, rows from the top, as 0xAARRGGBB: alpha 0 where a metafile or
    // an icon left its box bare, 255 elsewhere. Empty when nothing was drawn.
    std::vector<std::uint32_t> Argb() const;

  private:
    HBITMAP bitmap_ = nullptr;
    // Where a metafile or an icon leaves its box bare (1), or nullptr for none.
    HBITMAP mask_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace quom
