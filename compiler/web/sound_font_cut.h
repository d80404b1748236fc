// A sound font cut down to what some music plays, in the form the web player's
// synthesizer reads: each preset the music asks for with the zones its notes can
// reach, the preset's and instrument's generators already combined into one set of
// values per zone, and only the samples those zones play.
//
// The form, little-endian:
//   "QSF1", u32 n, n bytes of JSON, zero or one byte of padding to an even offset,
//   then the samples as 16-bit PCM, one after another.
// The JSON is {"presets":[{"bank":b,"program":p,"zones":[zone...]}...],
//              "samples":[[offset,frames,loop_start,loop_end,rate]...]}
// with offsets and loop points in frames (loop points from the sample's own start),
// and each zone an array in the order of ZoneField.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "compiler/web/midi_use.h"
#include "compiler/web/sound_font.h"

namespace quom::web {

enum ZoneField : int {
    kZoneKeyLow,
    kZoneKeyHigh,
    kZoneVelLow,
    kZoneVelHigh,
    kZoneSample,
    kZoneRootKey,      // the key the sample sounds at unchanged
    kZoneTune,         // cents, coarse and fine tune and the sample's correction
    kZoneScaleTuning,  // cents a key
    kZoneAttenuation,  // centibels
    kZonePan,          // -500 (left) to 500 (right)
    kZoneDelay,        // the volume envelope's times, in timecents
    kZoneAttack,
    kZoneHold,
    kZoneDecay,
    kZoneSustain,  // centibels below the peak
    kZoneRelease,
    kZoneLoopMode,        // 0 none, 1 loops, 3 loops until the key is let go
    kZoneExclusiveClass,  // a note of a class stops the class's sounding notes
    kZoneFilterCutoff,    // absolute cents
    kZoneFilterQ,         // centibels
    kZoneKeyToHold,       // timecents a key from 60
    kZoneKeyToDecay,
    kZoneModToCutoff,  // cents the modulation envelope moves the filter at its peak
    kZoneModDelay,     // the modulation envelope's times, in timecents
    kZoneModAttack,
    kZoneModHold,
    kZoneModDecay,
    kZoneModSustain,  // tenths of a percent below the peak
    kZoneModRelease,
    kZoneFieldCount,
};

// The font's preset for bank and program, falling back as General MIDI players do: a
// program missing from a melodic bank is taken from bank 0, a drum kit missing from
// the percussion bank is the standard kit (program 0). nullptr when there is none.
const Preset* FindPreset(const SoundFont& font, int bank, int program);

struct CutZone {
    std::vector<int> values;  // by ZoneField
};

struct CutPreset {
    int bank = 0, program = 0;
    std::vector<CutZone> zones;
};

struct CutSample {
    std::uint32_t offset = 0, frames = 0, loop_start = 0, loop_end = 0, rate = 0;
};

struct CutFont {
    std::vector<CutPreset> presets;
    std::vector<CutSample> samples;
    std::string pcm;  // 16-bit little-endian
};

// The presets of font that use asks for, with only the zones of the keys and
// velocities it plays, and their samples.
CutFont CutSoundFont(const SoundFont& font, const MusicUse& use);

// The cut font in the form above.
std::string WriteCutFont(const CutFont& cut);

}  // namespace quom::web
