// How far two drawings of one picture agree, in a way that font rasterising and
// antialiasing hardly change but mirrored text, missing lines and blank pictures do.
#pragma once

#include <QImage>

namespace quom_test {

// Ink is any pixel not near white. Each drawing is trimmed to its ink, scaled to one
// size and its ink widened by a small dilation; the result is the overlap of the two
// masks (intersection over union). Two blank drawings agree fully; a blank one and
// an inked one not at all.
double InkOverlap(const QImage& reference, const QImage& other);

}  // namespace quom_test
