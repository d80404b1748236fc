// The faces every drawing of a page uses: Liberation Serif for the captions, and
// Liberation Sans, Serif and Mono for the texts of metafiles, metric-compatible with
// Arial, Times New Roman and Courier New. They are loaded from their files (the kit's
// own, else those of Debian's fonts-liberation2) and asked for by family, so that the
// fonts a computer happens to have, and fontconfig's choices among them, cannot change
// how a page looks.
#pragma once

#include <cstdint>

#include <QString>
#include <QStringList>

namespace quom {

inline constexpr const char* kSerifFamily = "Liberation Serif";
inline constexpr const char* kSansFamily = "Liberation Sans";
inline constexpr const char* kMonoFamily = "Liberation Mono";

// The caption face, which every package carries; the runtime folder keeps it in
// "fonts" and the faces only metafiles use in "fonts/metafile".
inline constexpr const char* kCaptionFaceFile = "LiberationSerif-Regular.ttf";
inline constexpr const char* kMetafileFacesFolder = "metafile";

// The file names of the twelve faces (regular, bold, italic, bold italic of the three
// families).
QStringList KitFaceFiles();

// The folders a face file is looked for in, first first: the runtime folder's fonts
// (and its metafile part) beside the program and one folder up, then the system's
// fonts-liberation2 folder.
QStringList KitFontFolders();

// Adds each face to Qt's fonts from the first folder that has it, and lets the Windows
// names of the pages and metafiles stand for their Liberation faces. Call once the
// application object exists; later calls do nothing. Returns the faces loaded.
int LoadKitFonts();

// The file a face was loaded from by LoadKitFonts, empty when it was found nowhere.
QString KitFaceFile(const QString& file_name);

// The family a metafile's font is drawn in: Arial, Helvetica and Microsoft Sans Serif
// in Liberation Sans, Times New Roman in Liberation Serif, Courier New in Liberation
// Mono, and any other face by the family its LOGFONT asks for: roman in the serif,
// fixed pitch or modern in the mono, everything else in the sans face.
QString MetafileFamily(const QString& face, uint8_t pitch_and_family);

}  // namespace quom
