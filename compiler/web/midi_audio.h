// MIDI music as audio a browser plays: the file played through FluidSynth with the
// General MIDI sound font the player uses, and the sound compressed as Ogg Vorbis.
#pragma once

#include <string>

namespace quom::web {

struct MidiAudio {
    std::string ogg;    // the Ogg Vorbis stream; empty on failure
    std::string error;  // "no General MIDI sound font", "not a MIDI file"
};

// Plays midi (a whole .mid file) to its end, or to the longest a page plays
// (kLongestMidiSeconds), and encodes what it heard.
MidiAudio RenderMidi(const std::string& midi);

// A piece longer than this is cut there: a MIDI file may loop or hold a note for
// hours, and the HTML file would grow with it.
inline constexpr int kLongestMidiSeconds = 15 * 60;

}  // namespace quom::web
