// The font file the player draws captions with, to be carried by the web page.
#pragma once

#include <string>

namespace quom::web {

struct FontFile {
    std::string family;  // "Liberation Serif"
    std::string bytes;   // the whole TrueType file; empty when none was found
};

// The file of the caption face the player draws items in (Liberation Serif's regular
// face, the file LoadKitFonts added). Call after LoadKitFonts, as the player does.
FontFile ItemFontFile();

}  // namespace quom::web
