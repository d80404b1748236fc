// The font of the page's buttons and labels.
#pragma once

#include <QFont>

namespace quom {

// The face pages name, "Times New Roman", drawn in its metric-compatible Liberation
// Serif (loaded by LoadKitFonts, kit_fonts.h) at a whole number of points.
QFont ItemFont(int points);

}  // namespace quom
