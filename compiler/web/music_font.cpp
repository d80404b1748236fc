/*
 * Finds the kit's General MIDI sound font and turns it into the cut font the web page carries.
 * KitSoundFont tries a fixed list of places and returns the first that is a regular file.
 * MusicFont reads that file whole, parses it with ReadSoundFont, and returns what WriteCutFont
 * writes for the font cut by CutSoundFont to the music's use.
 */
#include "compiler/web/music_font.h"

#include <fstream>
#include <iterator>

#include "compiler/web/sound_font.h"
#include "compiler/web/sound_font_cut.h"

namespace quom::web {

namespace fs = std::filesystem;

fs::path KitSoundFont(const fs::path& program_folder) {
    std::vector<fs::path> places;
    // An empty program folder skips the kit places, leaving only the system place, and that one
    // only off Windows.
    if (!program_folder.empty()) {
        places.push_back(program_folder / "midi" / kSoundFontFile);
        places.push_back(program_folder / ".." / "quom-runtime" / "midi" / kSoundFontFile);
        // The Windows kit carries the font once, in the Linux runtime its Linux packages
        // take theirs from.
        places.push_back(program_folder / "linux" / "quom-runtime" / "midi" / kSoundFontFile);
    }
#ifndef _WIN32
    places.push_back(fs::path("/usr/share/sounds/sf2") / kSoundFontFile);
#endif
    for (const fs::path& place : places) {
        std::error_code ec;
        // The error_code keeps an unreadable place from throwing; the path is normalized so its
        // ".." steps are resolved.
        if (fs::is_regular_file(place, ec)) return place.lexically_normal();
    }
    return {};
}

bool MusicFont(const MusicUse& use, const fs::path& sound_font, std::string* bytes,
               std::string* error) {
    if (sound_font.empty()) {
        *error = std::string("the kit's General MIDI sound font (") + kSoundFontFile +
                 ") is missing; the MIDI music cannot be played in a browser without it";
        return false;
    }
    std::ifstream in(sound_font, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // is_open is false when the file could not be opened, and bad is set by a read error.
    if (!in.is_open() || in.bad()) {
        *error = "cannot read the sound font " + sound_font.string();
        return false;
    }
    SoundFont font;
    std::string why;
    if (!ReadSoundFont(file, &font, &why)) {
        *error = "the sound font " + sound_font.string() + " " + why;
        return false;
    }
    *bytes = WriteCutFont(CutSoundFont(font, use));
    return true;
}

}  // namespace quom::web
