/*
 * Finds where a RIFF/WAVE file's samples lie and judges their format for a player. FindWaveSamples
 * walks the chunks through a WaveBytes, which reads from memory or a stream only where asked. It
 * hands the "fmt " chunk to ReadFormat and stops at the first "data" chunk. JudgeWaveFormat then
 * checks the format filled in. Each read is bounded by the file's size, so a declared length
 * beyond the file is never read past.
 */
#include "editor/page/wave_format.h"

#include <algorithm>
#include <cstring>

namespace quom {

namespace {

// The extensible form's sub-format GUID starts with the plain format's tag.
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

// Reads at most 40 bytes of the chunk, and the buffer stays zero beyond them. The sub-format's tag
// replaces the chunk's own only when all 40 are there, so a short extensible chunk keeps tag
// 0xFFFE and is judged not PCM.
WaveFault ReadFormat(WaveBytes& bytes, std::uint64_t at, std::uint64_t size, WaveFormat* format) {
    if (size < kFmtSize) return WaveFault::ShortFormat;
    std::uint8_t fmt[kExtensibleFmtSize] = {};
    const auto read = static_cast<std::size_t>(std::min<std::uint64_t>(size, sizeof fmt));
    if (!bytes.ReadAt(at, fmt, read)) return WaveFault::Unreadable;
    format->tag = Le16(fmt);
    format->extensible = format->tag == kFormatExtensible;
    if (format->extensible && read >= kExtensibleFmtSize)
        format->tag = Le16(fmt + kSubFormatOffset);
    format->channels = Le16(fmt + 2);
    format->rate = Le32(fmt + 4);
    format->byte_rate = Le32(fmt + 8);
    format->bits = Le16(fmt + 14);
    return WaveFault::None;
}

}  // namespace

bool WaveMemory::ReadAt(std::uint64_t position, std::uint8_t* out, std::size_t size) {
    // Testing size against what lies after position cannot overflow as position + size could. Zero
    // bytes at the very end still succeed.
    if (position > bytes_.size() || size > bytes_.size() - position) return false;
    std::copy_n(bytes_.data() + position, size, out);
    return true;
}

WaveStream::WaveStream(std::istream& in) : in_(in) {
    in_.seekg(0, std::ios::end);
    const std::streamoff end = in_.tellg();
    // A stream whose end cannot be told (tellg gives -1) counts as empty, so every read of it
    // fails.
    size_ = end > 0 ? static_cast<std::uint64_t>(end) : 0;
}

bool WaveStream::ReadAt(std::uint64_t position, std::uint8_t* out, std::size_t size) {
    if (position > size_ || size > size_ - position) return false;
    // A failed stream ignores seekg, so the flags are cleared before each read.
    in_.clear();
    in_.seekg(static_cast<std::streamoff>(position));
    return static_cast<bool>(
        in_.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(size)));
}

WaveFault FindWaveSamples(WaveBytes& bytes, WaveLayout* layout, int max_chunks) {
    *layout = {};
    const std::uint64_t size = bytes.Size();
    std::uint8_t head[12];
    if (!bytes.ReadAt(0, head, sizeof head) || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0) {
        return WaveFault::NotWave;
    }
    bool have_format = false;
    std::uint64_t at = 12;
    // Testing at <= size first keeps size - at from wrapping; fewer than 8 bytes left end the
    // walk.
    for (int chunk = 1; at <= size && size - at >= 8; ++chunk) {
        if (max_chunks > 0 && chunk > max_chunks) return WaveFault::TooManyChunks;
        std::uint8_t header[8];
        if (!bytes.ReadAt(at, header, sizeof header)) return WaveFault::Unreadable;
        const std::uint32_t declared = Le32(header + 4);
        // A chunk longer than the file holds what the file holds.
        const std::uint64_t body = std::min<std::uint64_t>(declared, size - at - 8);
        if (std::memcmp(header, "fmt ", 4) == 0) {
            const WaveFault fault = ReadFormat(bytes, at + 8, body, &layout->format);
            if (fault != WaveFault::None) return fault;
            have_format = true;
        } else if (std::memcmp(header, "data", 4) == 0) {
            if (!have_format) return WaveFault::DataBeforeFormat;
            layout->samples_at = at + 8;
            layout->samples_size = body;
            layout->declared_size = declared;
            return WaveFault::None;
        }
        // Chunks are padded to an even length.
        at += 8 + body + (body & 1);
    }
    return have_format ? WaveFault::NoData : WaveFault::NoFormat;
}

// PlaySound refuses the extensible form even with a PCM sub-format and passes only 1 or 2 channels
// of 8 or 16 bits with both rates set. The Pcm rules pass 1 to 8 channels of 8, 16, 24 or 32 bits
// and need only a sample rate.
WaveFormatFault JudgeWaveFormat(const WaveFormat& f, WavePlayer player) {
    if (player == WavePlayer::PlaySound) {
        if (f.extensible) return WaveFormatFault::Extensible;
        if (f.tag != kWavePcm) return WaveFormatFault::Compressed;
        if (f.channels < 1 || f.channels > 2) return WaveFormatFault::Channels;
        if (f.bits != 8 && f.bits != 16) return WaveFormatFault::Bits;
        if (f.rate == 0 || f.byte_rate == 0) return WaveFormatFault::NoRate;
        return WaveFormatFault::None;
    }
    if (f.tag != kWavePcm) return WaveFormatFault::Compressed;
    if (f.channels < 1 || f.channels > 8) return WaveFormatFault::Channels;
    if (f.bits != 8 && f.bits != 16 && f.bits != 24 && f.bits != 32) return WaveFormatFault::Bits;
    if (f.rate == 0) return WaveFormatFault::NoRate;
    return WaveFormatFault::None;
}

}  // namespace quom
