// What a MIDI file asks of a sound font: which presets its notes play (by bank and
// program, as each channel has them when the note starts) and with which keys and
// velocities, so that a font can be cut down to what the music needs.
#pragma once

#include <bitset>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace quom::web {

// The bank the percussion channel (the tenth, 9 counted from 0) plays from.
inline constexpr int kPercussionBank = 128;
inline constexpr int kPercussionChannel = 9;

struct PresetUse {
    std::bitset<128> keys, velocities;
};

// Presets by (bank, program).
using MusicUse = std::map<std::pair<int, int>, PresetUse>;

// Adds what midi (a whole standard MIDI file) plays to use. Tracks play side by side
// (a program change on one track holds for the notes of another after it), a channel
// starts at program 0 of bank 0 (bank 128 for the percussion channel), and controller
// 0 chooses the bank of the programs after it. false with the reason in error when the
// file cannot be read; use is left as it was then.
bool AddMusicUse(std::string_view midi, MusicUse* use, std::string* error);

}  // namespace quom::web
