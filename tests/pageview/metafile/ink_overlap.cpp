#include "tests/pageview/metafile/ink_overlap.h"

#include <algorithm>
#include <vector>

namespace quom_test {

namespace {

// Both drawings are compared on a square of this side.
constexpr int kSide = 256;
// Pixels of widening around each inked one.
constexpr int kDilation = 2;
constexpr int kInkThreshold = 232;

bool IsInk(QRgb pixel) {
    // Transparent counts as the white it is drawn on.
    if (qAlpha(pixel) < 128) return false;
    return qRed(pixel) < kInkThreshold || qGreen(pixel) < kInkThreshold ||
           qBlue(pixel) < kInkThreshold;
}

// The ink of the drawing, trimmed and scaled to kSide x kSide, then dilated.
std::vector<bool> InkMask(const QImage& drawing) {
    const QImage image = drawing.convertToFormat(QImage::Format_ARGB32);
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (!IsInk(line[x])) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    std::vector<bool> mask(kSide * kSide, false);
    if (right < 0) return mask;
    const int width = right - left + 1;
    const int height = bottom - top + 1;
    // Each pixel of the square is ink when any pixel of its source area is.
    for (int y = 0; y < image.height(); ++y) {
        if (y < top || y > bottom) continue;
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const int my = std::min(kSide - 1, (y - top) * kSide / height);
        for (int x = left; x <= right; ++x) {
            if (IsInk(line[x]))
                mask[my * kSide + std::min(kSide - 1, (x - left) * kSide / width)] = true;
        }
    }
    std::vector<bool> dilated(mask.size(), false);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            if (!mask[y * kSide + x]) continue;
            for (int dy = -kDilation; dy <= kDilation; ++dy) {
                for (int dx = -kDilation; dx <= kDilation; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < kSide && ny < kSide)
                        dilated[ny * kSide + nx] = true;
                }
            }
        }
    }
    return dilated;
}

}  // namespace

double InkOverlap(const QImage& reference, const QImage& other) {
    const std::vector<bool> a = InkMask(reference);
    const std::vector<bool> b = InkMask(other);
    long both = 0, either = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        both += a[i] && b[i];
        either += a[i] || b[i];
    }
    return either == 0 ? 1.0 : double(both) / double(either);
}

}  // namespace quom_test
