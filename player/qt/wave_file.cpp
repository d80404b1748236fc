/*
 * Turns the bytes of a wave file into a WaveSound: FindWaveSamples locates the format and the
 * samples, JudgeWaveFormat accepts only a format a PCM player can take, and each fault either of
 * them reports becomes the English reason written to error. On failure ReadWave returns false and
 * leaves the sound empty.
 */
#include "player/qt/wave_file.h"

#include <algorithm>

#include "editor/page/wave_format.h"

namespace quom {

namespace {

// None maps to the empty text, as ReadWave only asks for a fault it found; NoFormat and
// TooManyChunks both read as no format chunk.
const char* FaultText(WaveFault fault) {
    switch (fault) {
        case WaveFault::None:
            break;
        case WaveFault::NotWave:
            return "not a RIFF/WAVE file";
        case WaveFault::Unreadable:
            return "cannot be read";
        case WaveFault::ShortFormat:
            return "the format chunk is too short";
        case WaveFault::DataBeforeFormat:
            return "the samples come before their format";
        case WaveFault::NoData:
            return "no samples (no data chunk)";
        case WaveFault::NoFormat:
        case WaveFault::TooManyChunks:
            return "no format chunk";
    }
    return "";
}

const char* FormatFaultText(WaveFormatFault fault) {
    switch (fault) {
        case WaveFormatFault::None:
            break;
        case WaveFormatFault::Compressed:
        case WaveFormatFault::Extensible:
            return "not PCM samples (a compressed wave sound)";
        case WaveFormatFault::Channels:
            return "not 1 to 8 channels";
        case WaveFormatFault::Bits:
            return "not 8, 16, 24 or 32 bits a sample";
        case WaveFormatFault::NoRate:
            return "no sample rate";
    }
    return "";
}

bool Fail(std::string* error, const char* why) {
    *error = why;
    return false;
}

}  // namespace

bool ReadWave(std::span<const std::uint8_t> file, WaveSound* sound, std::string* error) {
    *sound = {};
    WaveMemory bytes(file);
    WaveLayout layout;
    const WaveFault fault = FindWaveSamples(bytes, &layout);
    if (fault != WaveFault::None) return Fail(error, FaultText(fault));
    const WaveFormatFault format = JudgeWaveFormat(layout.format, WavePlayer::Pcm);
    if (format != WaveFormatFault::None) return Fail(error, FormatFaultText(format));
    sound->channels = layout.format.channels;
    // Rates past a megahertz are no sound; they are held there for the sound card.
    sound->frames_per_second =
        static_cast<int>(std::min<std::uint32_t>(layout.format.rate, 1 << 20));
    sound->bits_per_sample = layout.format.bits;
    const std::size_t size = static_cast<std::size_t>(layout.samples_size);
    // Only whole frames are kept: 1001 bytes of 2-channel 16-bit samples, at 4 bytes a frame, keep
    // 1000.
    const std::size_t whole = size - size % static_cast<std::size_t>(sound->BytesPerFrame());
    const auto samples = file.subspan(static_cast<std::size_t>(layout.samples_at), whole);
    sound->samples.assign(samples.begin(), samples.end());
    return true;
}

}  // namespace quom
