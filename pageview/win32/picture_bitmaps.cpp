#include "picture_bitmaps.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "metafile_payment.h"
#include "picture_headers.h"

namespace quom {

namespace {

constexpr long long kMaxPixels = 2048LL * 2048;
// GDI decodes a bitmap or icon at its own size before stretching it: one claiming more
// pixels than this (a few bytes of run-length data can) is not decoded at all, as Qt
// refuses images above 256 MB on Linux.
constexpr long long kMaxDecodedPixels = 8192LL * 8192;

// The bitmap's size: the picture's, or smaller with the same shape when it is larger
// than the bitmaps this player makes.
SIZE BitmapSize(int width, int height) {
    const long long pixels = static_cast<long long>(width) * height;
    if (pixels <= kMaxPixels) return {width, height};
    const double scale = std::sqrt(static_cast<double>(kMaxPixels) / static_cast<double>(pixels));
    return {std::max(1, static_cast<int>(width * scale)),
            std::max(1, static_cast<int>(height * scale))};
}

std::uint32_t Read32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    if (at + 4 <= bytes.size()) std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

int CALLBACK PlayEnhancedRecord(HDC dc, HANDLETABLE* table, const ENHMETARECORD* record,
                                int handles, LPARAM data) {
    auto* payment = reinterpret_cast<MetafilePayment*>(data);
    const RecordFootprint footprint =
        EmfRecordFootprint(std::string_view(reinterpret_cast<const char*>(record), record->nSize));
    if (!payment->BeforeRecord(dc, footprint)) return 0;
    ::PlayEnhMetaFileRecord(dc, table, record, static_cast<UINT>(handles));
    return payment->AfterRecord(dc, footprint) ? 1 : 0;
}

int CALLBACK PlayOldRecord(HDC dc, HANDLETABLE* table, METARECORD* record, int handles,
                           LPARAM data) {
    auto* payment = reinterpret_cast<MetafilePayment*>(data);
    const RecordFootprint footprint = WmfRecordFootprint(
        std::string_view(reinterpret_cast<const char*>(record), std::size_t{record->rdSize} * 2));
    if (!payment->BeforeRecord(dc, footprint)) return 0;
    ::PlayMetaFileRecord(dc, table, record, static_cast<UINT>(handles));
    return payment->AfterRecord(dc, footprint) ? 1 : 0;
}

void DrawBitmapFile(HDC dc, const Picture& picture, SIZE size) {
    const std::string& bytes = picture.bytes;
    constexpr std::size_t kFileHeader = 14;
    if (bytes.size() < kFileHeader + sizeof(BITMAPINFOHEADER)) return;
    const std::uint32_t bits_at = Read32(bytes, 10);
    if (bits_at >= bytes.size()) return;
    const auto* info = reinterpret_cast<const BITMAPINFO*>(bytes.data() + kFileHeader);
    ::SetStretchBltMode(dc, COLORONCOLOR);
    ::StretchDIBits(dc, 0, 0, size.cx, size.cy, 0, 0, picture.width, picture.height,
                    bytes.data() + bits_at, info, DIB_RGB_COLORS, SRCCOPY);
}

void DrawIconFile(HDC dc, const Picture& picture, SIZE size) {
    const std::string& bytes = picture.bytes;
    // The first image of the icon directory.
    if (bytes.size() < 6 + 16) return;
    const std::uint32_t length = Read32(bytes, 6 + 8);
    const std::uint32_t offset = Read32(bytes, 6 + 12);
    if (offset > bytes.size() || length > bytes.size() - offset) return;
    auto* image = reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data() + offset));
    HICON icon = ::CreateIconFromResourceEx(image, length, TRUE, 0x00030000, picture.width,
                                            picture.height, LR_DEFAULTCOLOR);
    if (icon == nullptr) return;
    ::DrawIconEx(dc, 0, 0, icon, size.cx, size.cy, 0, nullptr, DI_NORMAL);
    ::DestroyIcon(icon);
}

void DrawEnhancedMetafile(HDC dc, const Picture& picture, SIZE size) {
    HENHMETAFILE file = ::SetEnhMetaFileBits(static_cast<UINT>(picture.bytes.size()),
                                             reinterpret_cast<const BYTE*>(picture.bytes.data()));
    if (file == nullptr) return;
    RECT frame{0, 0, size.cx, size.cy};
    MetafilePayment payment(size);
    ::EnumEnhMetaFile(dc, file, PlayEnhancedRecord, &payment, &frame);
    ::DeleteEnhMetaFile(file);
}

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
    if (start >= bytes.size() || width == 0 || height == 0) return;
    HMETAFILE file = ::SetMetaFileBitsEx(static_cast<UINT>(bytes.size() - start),
                                         reinterpret_cast<const BYTE*>(bytes.data() + start));
    if (file == nullptr) return;
    const int saved = ::SaveDC(dc);
    ::SetMapMode(dc, MM_ANISOTROPIC);
    ::SetWindowOrgEx(dc, left, top, nullptr);
    ::SetWindowExtEx(dc, width, height, nullptr);
    ::SetViewportExtEx(dc, size.cx, size.cy, nullptr);
    MetafilePayment payment(size);
    ::EnumMetaFile(dc, file, PlayOldRecord, reinterpret_cast<LPARAM>(&payment));
    ::RestoreDC(dc, saved);
    ::DeleteMetaFile(file);
}

}  // namespace

PictureBitmap::PictureBitmap(const Picture& picture) {
    if (picture.width <= 0 || picture.height <= 0) return;
    const bool decoded = picture.kind == PictureKind::Bitmap || picture.kind == PictureKind::Icon;
    if (decoded && static_cast<long long>(picture.width) * picture.height > kMaxDecodedPixels) {
        return;
    }
    const SIZE size = BitmapSize(picture.width, picture.height);
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, size.cx, size.cy);
    ::ReleaseDC(nullptr, screen);
    if (dc == nullptr || bitmap == nullptr) {
        if (bitmap != nullptr) ::DeleteObject(bitmap);
        if (dc != nullptr) ::DeleteDC(dc);
        return;
    }
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    RECT all{0, 0, size.cx, size.cy};
    ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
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
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    bitmap_ = bitmap;
    width_ = size.cx;
    height_ = size.cy;
}

PictureBitmap::~PictureBitmap() {
    if (bitmap_ != nullptr) ::DeleteObject(bitmap_);
}

PictureBitmap::PictureBitmap(PictureBitmap&& other) noexcept
    : bitmap_(std::exchange(other.bitmap_, nullptr)),
      width_(other.width_),
      height_(other.height_) {}

PictureBitmap& PictureBitmap::operator=(PictureBitmap&& other) noexcept {
    std::swap(bitmap_, other.bitmap_);
    std::swap(width_, other.width_);
    std::swap(height_, other.height_);
    return *this;
}

void PictureBitmap::Draw(HDC dc, const RECT& target) const {
    const int width = target.right - target.left;
    const int height = target.bottom - target.top;
    if (width <= 0 || height <= 0) return;
    if (bitmap_ == nullptr) {
        ::FillRect(dc, &target, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        HBRUSH gray = ::CreateSolidBrush(RGB(128, 128, 128));
        ::FrameRect(dc, &target, gray);
        ::DeleteObject(gray);
        return;
    }
    HDC source = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(source, bitmap_);
    if (width == width_ && height == height_) {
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
