// Whether the player a build is for can play a sound file a page names, judged from
// the file before anything is built: a wave sound (Wav, WaitWav) by its chunks and
// format, a MIDI file (Midi) by its header and every event of every track. Each rule
// is the player's own:
//  - the Linux player reads PCM wave sounds itself, by the rules of
//    editor/page/wave_format.h; MIDI through FluidSynth, which plays formats 0 to 2
//    timed in ticks a quarter note, at most 128 tracks, and refuses escape events
//    (F7), system messages and meta events of a wrong length;
//  - the Windows player plays wave sounds with PlaySound, by the same file's rules for
//    it; MIDI through the MCI sequencer, formats 0 and 1, also timed in SMPTE frames;
//  - the web page plays the Linux player's wave sounds in the browser (the headless
//    Chromium tests play each kind) and MIDI through its own synthesizer, which reads
//    what FluidSynth reads, so by FluidSynth's rule.
// Reading is a piece at a time, so a sound of any size costs a few kilobytes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quom {

enum class SoundPlayer { Linux, Windows, Web };

// Why player cannot play the wave sound at path ("it has 9 channels; ..."), or an
// empty text when it can. A file that cannot be read says so.
std::string WaveProblem(const std::filesystem::path& path, SoundPlayer player);

// Why player cannot play the MIDI file at path, or an empty text when it can.
std::string MidiProblem(const std::filesystem::path& path, SoundPlayer player);

// The same judgements of a file's bytes in memory.
std::string WaveProblemOf(std::string_view bytes, SoundPlayer player);
std::string MidiProblemOf(std::string_view bytes, SoundPlayer player);

}  // namespace quom
