// The instruments the web page's synthesizer plays its MIDI music with: the kit's
// General MIDI sound font cut to the presets, keys and velocities the pages' music
// uses. Both kits carry the same font file and cut it the same way, so a folder of
// pages sounds the same whichever kit wrote its web page.
#pragma once

#include <filesystem>
#include <string>

#include "compiler/web/midi_use.h"

namespace quom::web {

// The sound font's file name, wherever a kit keeps it.
inline constexpr const char* kSoundFontFile = "TimGM6mb.sf2";

// The sound font of the kit whose comp.exe lies in program_folder: beside it in
// "midi" (a Windows kit without the Linux part), in the runtime folder one folder up
// (the Linux kit), in the runtime of the Linux part below it (the Windows kit), else
// the system's (Debian's timgm6mb-soundfont). Empty when there is none.
std::filesystem::path KitSoundFont(const std::filesystem::path& program_folder);

// The sound font at sound_font cut to use, in the form WriteCutFont writes. false
// with the reason in error when the font cannot be read.
bool MusicFont(const MusicUse& use, const std::filesystem::path& sound_font, std::string* bytes,
               std::string* error);

}  // namespace quom::web
