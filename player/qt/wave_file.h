// The samples of a RIFF/WAVE file with PCM samples (the format tag 1 of Microsoft's
// multimedia file formats, and WAVE_FORMAT_EXTENSIBLE with the PCM sub-format): what a
// sound card plays directly, with no decoder in between.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quom {

struct WaveSound {
    int channels = 0;
    int frames_per_second = 0;
    int bits_per_sample = 0;            // 8 (unsigned), 16, 24 or 32 (signed, little-endian)
    std::vector<std::uint8_t> samples;  // whole frames, interleaved, as in the file

    int BytesPerFrame() const { return channels * (bits_per_sample / 8); }
};

// Reads the bytes of a wave file. Returns false with the reason in error when they are
// no PCM wave sound: no RIFF/WAVE header, no "fmt " or "data" chunk, or a format other
// than PCM with 1 to 8 channels of 8, 16, 24 or 32 bits. A data chunk longer than the
// file, as some writers leave it when cut short, plays the samples that are there.
bool ReadWave(std::span<const std::uint8_t> file, WaveSound* sound, std::string* error);

}  // namespace quom
