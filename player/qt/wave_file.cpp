#include "wave_file.h"

#include <algorithm>
#include <cstring>

namespace quom {

namespace {

// Format tags of the "fmt " chunk: plain PCM, and the extensible form whose
// sub-format GUID starts with the same tag.
constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr std::size_t kFmtSize = 16;            // tag, channels, rate, byte rate, align, bits
constexpr std::size_t kExtensibleFmtSize = 40;  // + cbSize, valid bits, mask, sub-format
constexpr std::size_t kSubFormatOffset = 24;

std::uint32_t Le32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t Le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

bool Fail(std::string* error, const char* why) {
    *error = why;
    return false;
}

bool ReadFormat(std::span<const std::uint8_t> fmt, WaveSound* sound, std::string* error) {
    if (fmt.size() < kFmtSize) return Fail(error, "the format chunk is too short");
    std::uint16_t tag = Le16(&fmt[0]);
    if (tag == kFormatExtensible && fmt.size() >= kExtensibleFmtSize)
        tag = Le16(&fmt[kSubFormatOffset]);
    if (tag != kFormatPcm) return Fail(error, "not PCM samples (a compressed wave sound)");
    sound->channels = Le16(&fmt[2]);
    sound->frames_per_second = static_cast<int>(std::min<std::uint32_t>(Le32(&fmt[4]), 1 << 20));
    sound->bits_per_sample = Le16(&fmt[14]);
    const int bits = sound->bits_per_sample;
    if (sound->channels < 1 || sound->channels > 8) return Fail(error, "not 1 to 8 channels");
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return Fail(error, "not 8, 16, 24 or 32 bits a sample");
    if (sound->frames_per_second < 1) return Fail(error, "no sample rate");
    return true;
}

}  // namespace

bool ReadWave(std::span<const std::uint8_t> file, WaveSound* sound, std::string* error) {
    *sound = {};
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 ||
        std::memcmp(file.data() + 8, "WAVE", 4) != 0) {
        return Fail(error, "not a RIFF/WAVE file");
    }
    bool have_format = false;
    std::size_t at = 12;
    while (at < file.size() && file.size() - at >= 8) {
        const std::uint8_t* header = file.data() + at;
        const std::size_t available = file.size() - at - 8;
        const std::size_t size = std::min<std::size_t>(Le32(header + 4), available);
        const auto body = file.subspan(at + 8, size);
        if (std::memcmp(header, "fmt ", 4) == 0) {
            if (!ReadFormat(body, sound, error)) return false;
            have_format = true;
        } else if (std::memcmp(header, "data", 4) == 0) {
            if (!have_format) return Fail(error, "the samples come before their format");
            const std::size_t whole = size - size % sound->BytesPerFrame();
            sound->samples.assign(body.begin(), body.begin() + whole);
            return true;
        }
        // Chunks are padded to an even length.
        at += 8 + size + (size & 1);
    }
    return Fail(error, have_format ? "no samples (no data chunk)" : "no format chunk");
}

}  // namespace quom
