/*
 * Each picture item is drawn once into a GDI bitmap at its shown size (PictureImageSize), which
 * Draw then copies, stretches or masks onto a DC. Bitmap files go through StretchDIBits and icons
 * through CreateIconFromResourceEx. Enhanced and placeable metafiles are played record by record
 * under a MetafilePayment that can stop the playback part way. Every kind but a bitmap file is
 * drawn twice, on white and on black, and the pixels left untouched in both become a mask of
 * holes. A picture with no bitmap is drawn as a filled, framed blank box, and Argb gives the same
 * pixels with alpha.
 */
#include "pageview/win32/picture_bitmaps.h"

#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/page/page_showing.h"
#include "editor/page/picture_headers.h"
#include "pageview/win32/item_drawing.h"
#include "pageview/win32/metafile_payment.h"

namespace quom {

namespace {

// GDI decodes a bitmap or icon at its own size before stretching it: one claiming more
// pixels than this (a few bytes of run-length data can) is not decoded at all, as Qt
// refuses images above 256 MB on Linux.
constexpr long long kMaxDecodedPixels = 8192LL * 8192;

// Four bytes at at, as they lie in memory; 0 when fewer than four remain, so a short file reads as
// zero instead of past its end.
std::uint32_t Read32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    if (at + 4 <= bytes.size()) std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// EnumEnhMetaFile passes the MetafilePayment through data; returning 0 ends the enumeration, so a
// refused record and every record after it are left unplayed.
int CALLBACK PlayEnhancedRecord(HDC dc, HANDLETABLE* table, const ENHMETARECORD* record,
                                int handles, LPARAM data) {
    auto* payment = reinterpret_cast<MetafilePayment*>(data);
    const RecordFootprint footprint =
        EmfRecordFootprint(std::string_view(reinterpret_cast<const char*>(record), record->nSize));
    if (!payment->BeforeRecord(dc, footprint)) return 0;
    ::PlayEnhMetaFileRecord(dc, table, record, static_cast<UINT>(handles));
    return payment->AfterRecord(dc, footprint) ? 1 : 0;
}

// rdSize counts 16-bit words, so the record's bytes are twice it: an rdSize of 5 gives 10 bytes to
// measure.
int CALLBACK PlayOldRecord(HDC dc, HANDLETABLE* table, METARECORD* record, int handles,
                           LPARAM data) {
    auto* payment = reinterpret_cast<MetafilePayment*>(data);
    const RecordFootprint footprint = WmfRecordFootprint(
        std::string_view(reinterpret_cast<const char*>(record), std::size_t{record->rdSize} * 2));
    if (!payment->BeforeRecord(dc, footprint)) return 0;
    ::PlayMetaFileRecord(dc, table, record, static_cast<UINT>(handles));
    return payment->AfterRecord(dc, footprint) ? 1 : 0;
}

// The info header follows the 14-byte file header, and the offset of the pixel bits sits at byte
// 10 of it. The whole source image is stretched to size with COLORONCOLOR, so pixels are repeated
// or dropped rather than blended.
void DrawBitmapFile(HDC dc, const Picture& picture, SIZE size) {
    const std::string& bytes = picture.bytes;
    constexpr std::size_t kFileHeader = 14;
    if (bytes.size() < kFileHeader + sizeof(BITMAPINFOHEADER)) return;
    const std::uint32_t bits_at = Read32(bytes, 10);
    // An offset at or past the end draws nothing, and the white fill stays.
    if (bits_at >= bytes.size()) return;
    const auto* info = reinterpret_cast<const BITMAPINFO*>(bytes.data() + kFileHeader);
    ::SetStretchBltMode(dc, COLORONCOLOR);
    ::StretchDIBits(dc, 0, 0, size.cx, size.cy, 0, 0, picture.width, picture.height,
                    bytes.data() + bits_at, info, DIB_RGB_COLORS, SRCCOPY);
}

// The icon directory is a 6-byte header followed by 16-byte entries; the first entry holds its
// image's byte count at 8 and the image's offset at 12.
void DrawIconFile(HDC dc, const Picture& picture, SIZE size) {
    const std::string& bytes = picture.bytes;
    // The first image of the icon directory.
    if (bytes.size() < 6 + 16) return;
    const std::uint32_t length = Read32(bytes, 6 + 8);
    const std::uint32_t offset = Read32(bytes, 6 + 12);
    // The length is compared with what remains after offset, so the check cannot overflow as
    // offset + length could.
    if (offset > bytes.size() || length > bytes.size() - offset) return;
    auto* image = reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data() + offset));
    HICON icon = ::CreateIconFromResourceEx(image, length, TRUE, 0x00030000, picture.width,
                                            picture.height, LR_DEFAULTCOLOR);
    if (icon == nullptr) return;
    ::DrawIconEx(dc, 0, 0, icon, size.cx, size.cy, 0, nullptr, DI_NORMAL);
    ::DestroyIcon(icon);
}

// EnumEnhMetaFile maps the metafile's frame onto frame, so the picture fills the whole bitmap.
void DrawEnhancedMetafile(HDC dc, const Picture& picture, SIZE size) {
    HENHMETAFILE file = ::SetEnhMetaFileBits(static_cast<UINT>(picture.bytes.size()),
                                             reinterpret_cast<const BYTE*>(picture.bytes.data()));
    if (file == nullptr) return;
    RECT frame{0, 0, size.cx, size.cy};
    MetafilePayment payment(size);
    ::EnumEnhMetaFile(dc, file, PlayEnhancedRecord, &payment, &frame);
    ::DeleteEnhMetaFile(file);
}

// The placeable header's box becomes the window and size the viewport: a box 1440 x 720 played
// into 96 x 48 pixels is scaled by 96 / 1440 on each axis.
void DrawOldMetafile(HDC dc, const Picture& picture, SIZE size) {
    // The page library takes only placeable metafiles: the box is the window.
    const std::string& bytes = picture.bytes;
    const std::optional<PlaceableHeader> placeable = ReadPlaceableHeader(bytes);
    if (!placeable) return;
    const std::size_t start = kPlaceableHeaderSize;
    const int left = placeable->left;
    const int top = placeable->top;
    const int width = placeable->right - left;
    const int height = placeable->bottom - top;
    // A zero width or height would give a zero window extent, so nothing is played.
    if (start >= bytes.size() || width == 0 || height == 0) return;
    HMETAFILE file = ::SetMetaFileBitsEx(static_cast<UINT>(bytes.size() - start),
                                         reinterpret_cast<const BYTE*>(bytes.data() + start));
    if (file == nullptr) return;
    // SaveDC and RestoreDC undo the mapping, along with anything the records leave selected or
    // set.
    const int saved = ::SaveDC(dc);
    ::SetMapMode(dc, MM_ANISOTROPIC);
    ::SetWindowOrgEx(dc, left, top, nullptr);
    ::SetWindowExtEx(dc, width, height, nullptr);
    ::SetViewportExtEx(dc, size.cx, size.cy, nullptr);
    // The payment is made after the mapping is set, so the mapping BeforeRecord reads from dc
    // includes the box's scaling.
    MetafilePayment payment(size);
    ::EnumMetaFile(dc, file, PlayOldRecord, reinterpret_cast<LPARAM>(&payment));
    ::RestoreDC(dc, saved);
    ::DeleteMetaFile(file);
}

// A kind not listed draws nothing, and the bitmap keeps its fill.
void DrawPicture(HDC dc, const Picture& picture, SIZE size) {
    switch (picture.kind) {
        case PictureKind::Bitmap:
            DrawBitmapFile(dc, picture, size);
            break;
        case PictureKind::Icon:
            DrawIconFile(dc, picture, size);
            break;
        case PictureKind::EnhancedMetafile:
            DrawEnhancedMetafile(dc, picture, size);
            break;
        case PictureKind::Metafile:
            DrawOldMetafile(dc, picture, size);
            break;
    }
}

// The picture drawn into a new bitmap of size filled with a stock brush first;
// nullptr when the system has no room for it.
HBITMAP DrawnOn(const Picture& picture, SIZE size, int stock_brush) {
    // The memory DC and bitmap share the screen's format; the screen DC is only needed to create
    // them.
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, size.cx, size.cy);
    ::ReleaseDC(nullptr, screen);
    // When either one fails, whichever was made is freed and no bitmap is returned.
    if (dc == nullptr || bitmap == nullptr) {
        if (bitmap != nullptr) ::DeleteObject(bitmap);
        if (dc != nullptr) ::DeleteDC(dc);
        return nullptr;
    }
    // The old object is put back before DeleteDC, so that the bitmap is no longer selected and can
    // be handed to the caller.
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    RECT all{0, 0, size.cx, size.cy};
    ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(stock_brush)));
    DrawPicture(dc, picture, size);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return bitmap;
}

// The negative height makes rows run top down, so pixel (x, y) lies at y * width + x, at 32 bits
// each with no colour table.
BITMAPINFO TopDownRgb(SIZE size) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = size.cx;
    info.bmiHeader.biHeight = -size.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// The bitmap's pixels as 0x00RRGGBB, rows top down; empty when GDI cannot give them.
std::vector<std::uint32_t> PixelsOf(HBITMAP bitmap, SIZE size) {
    BITMAPINFO info = TopDownRgb(size);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size.cx) * size.cy);
    HDC screen = ::GetDC(nullptr);
    const int rows = ::GetDIBits(screen, bitmap, 0, static_cast<UINT>(size.cy), pixels.data(),
                                 &info, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    // A partial read gives no pixels, so the callers treat the bitmap as unreadable.
    if (rows != size.cy) pixels.clear();
    // The top byte is cleared, so comparisons with 0x00FFFFFF and 0 look only at the colour.
    for (std::uint32_t& pixel : pixels) pixel &= 0x00FFFFFF;
    return pixels;
}

// A metafile or an icon covers only what it draws; the rest of its box shows what lies
// beneath. GDI draws no partial coverage, so a pixel that stays white on white and
// black on black is one the picture left alone: the mask is 1 there (monochrome rows
// padded to 16 bits, as CreateBitmap takes them), and on_white is made black there, to
// be ORed into the mask's hole. Every other pixel keeps what the picture drew on white
// (a raster operation that mixes with what lies beneath is drawn as over a white
// page). nullptr when the picture covers its whole box.
HBITMAP CutTransparency(HBITMAP on_white, HBITMAP on_black, SIZE size) {
    std::vector<std::uint32_t> white = PixelsOf(on_white, size);
    const std::vector<std::uint32_t> black = PixelsOf(on_black, size);
    if (white.empty() || black.empty()) return nullptr;
    // Each row is padded to 16 bits: a width of 20 gives (20 + 15) / 16 = 2 words, which is 4
    // bytes.
    const std::size_t stride = ((static_cast<std::size_t>(size.cx) + 15) / 16) * 2;
    std::vector<BYTE> rows(stride * static_cast<std::size_t>(size.cy), 0);
    bool any = false;
    for (int y = 0; y < size.cy; ++y) {
        for (int x = 0; x < size.cx; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * size.cx + x;
            if (white[at] != 0x00FFFFFF || black[at] != 0) continue;
            // The leftmost pixel is the high bit: x = 10 sets 0x20 in byte 1 of its row.
            rows[y * stride + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
            // A black pixel ORed over the hole adds nothing, so what lay beneath shows through.
            white[at] = 0;
            any = true;
        }
    }
    // With no untouched pixel there is no mask, and the picture is drawn opaque.
    if (!any) return nullptr;
    HBITMAP mask = ::CreateBitmap(size.cx, size.cy, 1, 1, rows.data());
    if (mask == nullptr) return nullptr;
    BITMAPINFO info = TopDownRgb(size);
    HDC screen = ::GetDC(nullptr);
    // on_white is written back with its holes made black; if that fails the mask is dropped, and
    // the picture is drawn without holes.
    const int written = ::SetDIBits(screen, on_white, 0, static_cast<UINT>(size.cy), white.data(),
                                    &info, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    if (written != size.cy) {
        ::DeleteObject(mask);
        return nullptr;
    }
    return mask;
}

}  // namespace

PictureBitmap::PictureBitmap(const Picture& picture) {
    // A picture with no positive size keeps no bitmap, so Draw shows the blank box.
    if (picture.width <= 0 || picture.height <= 0) return;
    const bool decoded = picture.kind == PictureKind::Bitmap || picture.kind == PictureKind::Icon;
    // The limit holds only for the decoded kinds; metafiles are drawn at their shown size and paid
    // for through the budget.
    if (decoded && static_cast<long long>(picture.width) * picture.height > kMaxDecodedPixels) {
        return;
    }
    const ImageSize image = PictureImageSize(picture.width, picture.height);
    const SIZE size{image.width, image.height};
    HBITMAP on_white = DrawnOn(picture, size, WHITE_BRUSH);
    if (on_white == nullptr) return;
    width_ = size.cx;
    height_ = size.cy;
    // A bitmap file covers its whole box, so it needs no black pass and no mask.
    if (picture.kind == PictureKind::Bitmap) {
        bitmap_ = on_white;
        return;
    }
    HBITMAP on_black = DrawnOn(picture, size, BLACK_BRUSH);
    // Without the black copy no mask can be cut, and the picture is drawn opaque.
    if (on_black != nullptr) {
        mask_ = CutTransparency(on_white, on_black, size);
        ::DeleteObject(on_black);
    }
    bitmap_ = on_white;
}

PictureBitmap::~PictureBitmap() {
    if (bitmap_ != nullptr) ::DeleteObject(bitmap_);
    if (mask_ != nullptr) ::DeleteObject(mask_);
}

// The moved-from object is left with no handles, so its destructor frees nothing.
PictureBitmap::PictureBitmap(PictureBitmap&& other) noexcept
    : bitmap_(std::exchange(other.bitmap_, nullptr)),
      mask_(std::exchange(other.mask_, nullptr)),
      width_(other.width_),
      height_(other.height_) {}

// The swap hands this object's old handles to other, and other's destructor frees them.
PictureBitmap& PictureBitmap::operator=(PictureBitmap&& other) noexcept {
    std::swap(bitmap_, other.bitmap_);
    std::swap(mask_, other.mask_);
    std::swap(width_, other.width_);
    std::swap(height_, other.height_);
    return *this;
}

// The result is one 0xAARRGGBB value per pixel: holes are 0 and fully transparent, and every other
// pixel gets alpha 0xFF.
std::vector<std::uint32_t> PictureBitmap::Argb() const {
    if (bitmap_ == nullptr) return {};
    const SIZE size{width_, height_};
    std::vector<std::uint32_t> pixels = PixelsOf(bitmap_, size);
    const std::vector<std::uint32_t> bare =
        mask_ != nullptr ? PixelsOf(mask_, size) : std::vector<std::uint32_t>();
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // A mask bit of 1 reads back as a nonzero pixel, and that marks a hole.
        const bool hole = i < bare.size() && bare[i] != 0;
        pixels[i] = hole ? 0 : pixels[i] | 0xFF000000u;
    }
    return pixels;
}

void PictureBitmap::Draw(HDC dc, const RECT& target) const {
    const int width = target.right - target.left;
    const int height = target.bottom - target.top;
    // An empty or inverted target draws nothing.
    if (width <= 0 || height <= 0) return;
    // Without a bitmap, the blank-picture colours show where the picture would lie.
    if (bitmap_ == nullptr) {
        HBRUSH fill = ::CreateSolidBrush(ToColorRef(kBlankPictureFill));
        HBRUSH frame = ::CreateSolidBrush(ToColorRef(kBlankPictureFrame));
        ::FillRect(dc, &target, fill);
        ::FrameRect(dc, &target, frame);
        ::DeleteObject(frame);
        ::DeleteObject(fill);
        return;
    }
    HDC source = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(source, bitmap_);
    if (mask_ != nullptr) {
        // The hole first (the mask's 1 keeps what lies beneath, 0 clears it), then the
        // picture ORed into it; pixels are stretched whole, so the two stay in register.
        HDC holes = ::CreateCompatibleDC(dc);
        HGDIOBJ old_mask = ::SelectObject(holes, mask_);
        // A monochrome source blitted onto a colour DC takes the text colour for 0 bits and the
        // background colour for 1 bits. A mask bit of 1 becomes white, which SRCAND keeps, and a 0
        // bit becomes black, which clears the pixel; both colours are restored afterwards.
        const COLORREF text = ::SetTextColor(dc, RGB(0, 0, 0));
        const COLORREF back = ::SetBkColor(dc, RGB(255, 255, 255));
        const int mode = ::SetStretchBltMode(dc, COLORONCOLOR);
        ::StretchBlt(dc, target.left, target.top, width, height, holes, 0, 0, width_, height_,
                     SRCAND);
        ::StretchBlt(dc, target.left, target.top, width, height, source, 0, 0, width_, height_,
                     SRCPAINT);
        ::SetStretchBltMode(dc, mode);
        ::SetBkColor(dc, back);
        ::SetTextColor(dc, text);
        ::SelectObject(holes, old_mask);
        ::DeleteDC(holes);
    } else if (width == width_ && height == height_) {
        ::BitBlt(dc, target.left, target.top, width, height, source, 0, 0, SRCCOPY);
    } else {
        ::SetStretchBltMode(dc, HALFTONE);
        ::StretchBlt(dc, target.left, target.top, width, height, source, 0, 0, width_, height_,
                     SRCCOPY);
    }
    ::SelectObject(source, old);
    ::DeleteDC(source);
}

}  // namespace quom
