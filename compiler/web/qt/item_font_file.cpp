#include "item_font_file.h"

#include "kit_fonts.h"
#include "quom_error.h"
#include "whole_file.h"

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
