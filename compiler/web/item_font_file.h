// The font file the player draws captions with, to be carried by the web page.
#pragma once

#include <string>

namespace quom::web {

struct FontFile {
    std::string family;  // "Liberation Serif"
    std::string bytes;   // the whole TrueType file; empty when none was found
};

// The file of the face Qt chooses for the items' font here ("Times New Roman" or a
// substitute the player installs), found through fontconfig. Call after
// InstallItemFontSubstitutes, as the player does.
FontFile ItemFontFile();

}  // namespace quom::web
