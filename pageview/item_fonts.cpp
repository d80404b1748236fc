/*
 * Builds a page item's font: the kit's serif family, at least one point in size.
 */
#include "item_fonts.h"

#include <algorithm>

#include "kit_fonts.h"

namespace quom {

QFont ItemFont(int points) {
    QFont font(QString::fromLatin1(kSerifFamily));
    font.setStyleHint(QFont::Serif);
    font.setPointSize(std::max(points, 1));
    return font;
}

}  // namespace quom
