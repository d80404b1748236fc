/*
 * Builds the editor's two kinds of font on the kit's loaded faces: a sans window font fixed at 8
 * points, and a serif font sized in pixels that can be bold.
 */
#include "editor/shell/qt/widgets/editor_fonts.h"

#include "pageview/qt/kit_fonts.h"

namespace quom {

void InstallFontSubstitutes() {
    LoadKitFonts();
}

QFont WindowFont() {
    QFont font(QString::fromLatin1(kSansFamily));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    return font;
}

QFont TimesFont(int pixel_height, bool bold) {
    QFont font(QString::fromLatin1(kSerifFamily));
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(pixel_height);
    font.setBold(bold);
    return font;
}

}  // namespace quom
