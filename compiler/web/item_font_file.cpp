/*
 * Finds the file behind the caption font and reads it whole. Qt resolves ItemFont(10) to the
 * family it actually draws with, fontconfig is asked for that family's regular roman face, and
 * that face's file is read. The family is always filled in; bytes stay empty when fontconfig names
 * no face of exactly that family or the read throws a QuomError.
 */
#include "item_font_file.h"

#include <fontconfig/fontconfig.h>

#include <memory>

#include <QFontInfo>

#include "item_fonts.h"
#include "quom_error.h"
#include "whole_file.h"

namespace quom::web {

namespace {

// The file of the regular face of family, or empty when fontconfig has no face of
// exactly that family (it would otherwise answer with any font at all).
std::string RegularFaceFile(const std::string& family) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    // Configuration and default substitution fill in the pattern before matching, as FcFontMatch
    // expects.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr) return {};
    std::string file;
    FcChar8* matched_family = nullptr;
    FcChar8* matched_file = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &matched_family) == FcResultMatch &&
        family == reinterpret_cast<const char*>(matched_family) &&
        FcPatternGetString(match, FC_FILE, 0, &matched_file) == FcResultMatch) {
        // Copied here because matched_file points into match, which is destroyed just after.
        file = reinterpret_cast<const char*>(matched_file);
    }
    FcPatternDestroy(match);
    return file;
}

}  // namespace

FontFile ItemFontFile() {
    FontFile font;
    font.family = QFontInfo(ItemFont(10)).family().toStdString();
    const std::string file = RegularFaceFile(font.family);
    if (file.empty()) return font;
    try {
        font.bytes = ReadWholeFile(file);
    } catch (const QuomError&) {
        font.bytes.clear();
    }
    return font;
}

}  // namespace quom::web
