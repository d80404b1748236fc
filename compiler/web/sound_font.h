// A SoundFont 2 file as its hydra: presets, instruments, their zones' generators and
// the sample headers, with the 16-bit sample data they point into. Modulators are
// read past: the web player applies the standard ones itself.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quom::web {

// Generator numbers the reader and the cutter use.
enum Generator : int {
    kStartOffset = 0,
    kEndOffset = 1,
    kLoopStartOffset = 2,
    kLoopEndOffset = 3,
    kStartCoarseOffset = 4,
    kFilterCutoff = 8,
    kFilterQ = 9,
    kModEnvToFilterCutoff = 11,
    kEndCoarseOffset = 12,
    kPan = 17,
    kDelayModEnv = 25,
    kAttackModEnv = 26,
    kHoldModEnv = 27,
    kDecayModEnv = 28,
    kSustainModEnv = 29,
    kReleaseModEnv = 30,
    kDelayVolEnv = 33,
    kAttackVolEnv = 34,
    kHoldVolEnv = 35,
    kDecayVolEnv = 36,
    kSustainVolEnv = 37,
    kReleaseVolEnv = 38,
    kKeyToVolEnvHold = 39,
    kKeyToVolEnvDecay = 40,
    kInstrument = 41,
    kKeyRange = 43,
    kVelRange = 44,
    kLoopStartCoarseOffset = 45,
    kKeyNumber = 46,
    kVelocity = 47,
    kAttenuation = 48,
    kLoopEndCoarseOffset = 50,
    kCoarseTune = 51,
    kFineTune = 52,
    kSampleId = 53,
    kSampleModes = 54,
    kScaleTuning = 56,
    kExclusiveClass = 57,
    kRootKey = 58,
    kGeneratorCount = 61,
};

// A zone's generators as given: a value for each one the zone sets.
struct Zone {
    std::array<std::optional<std::int16_t>, kGeneratorCount> gen{};
    std::uint8_t key_low = 0, key_high = 127, vel_low = 0, vel_high = 127;
};

struct Preset {
    std::string name;
    int program = 0, bank = 0;
    std::optional<Zone> global;
    std::vector<Zone> zones;
};

struct Instrument {
    std::string name;
    std::optional<Zone> global;
    std::vector<Zone> zones;
};

struct SampleHeader {
    std::string name;
    std::uint32_t start = 0, end = 0, loop_start = 0, loop_end = 0, rate = 0;
    std::uint8_t root_key = 60;
    std::int8_t correction = 0;
    std::uint16_t type = 1;
};

struct SoundFont {
    std::vector<Preset> presets;
    std::vector<Instrument> instruments;
    std::vector<SampleHeader> samples;
    std::string_view pcm;  // the smpl chunk: 16-bit little-endian samples
};

// Reads the font in bytes (which must outlive it). Every index and sample address is
// checked against what the file holds. false with the reason in error.
bool ReadSoundFont(std::string_view bytes, SoundFont* font, std::string* error);

}  // namespace quom::web
