/*
 * Gives the serif family with the caption face's file bytes, which stay empty when that file is
 * not found or cannot be read.
 */
#include "compiler/web/item_font_file.h"

#include "editor/page/quom_error.h"
#include "editor/page/whole_file.h"
#include "pageview/qt/kit_fonts.h"

namespace quom::web {

FontFile ItemFontFile() {
    LoadKitFonts();
    FontFile font;
    font.family = kSerifFamily;
    const QString file = KitFaceFile(QString::fromLatin1(kCaptionFaceFile));
    if (file.isEmpty()) return font;
    try {
        font.bytes = ReadWholeFile(file.toStdString());
    } catch (const QuomError&) {
        font.bytes.clear();
    }
    return font;
}

}  // namespace quom::web
