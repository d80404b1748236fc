#include "pageview/qt/item_fonts.h"

#include <algorithm>

#include "pageview/qt/kit_fonts.h"

namespace quom {

QFont ItemFont(int points) {
    QFont font(QString::fromLatin1(kSerifFamily));
    font.setStyleHint(QFont::Serif);
    font.setPointSize(std::max(points, 1));
    // Whole-pixel advances, as Windows measures and draws captions, whatever the
    // computer's fontconfig prefers: a label's width is then the same in the editor, the
    // player and the web file made anywhere.
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

}  // namespace quom
