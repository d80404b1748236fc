// The chunks of a RIFF/WAVE file (Microsoft's multimedia file formats) and the sample
// formats the kit's players play: the Linux player and the web page play PCM
// themselves, plain or in the extensible form; the Windows player hands the file to
// PlaySound, which plays plain PCM of the classic kinds. The players read their sounds
// and the compiler judges a page's sounds before a build with these same rules.
#pragma once

#include <cstdint>
#include <istream>
#include <span>

namespace quom {

// A wave file's bytes, read where they are asked for, so a large sound need not be
// held whole to be judged.
class WaveBytes {
  public:
    virtual ~WaveBytes() = default;
    virtual std::uint64_t Size() const = 0;
    // The size bytes at position; false when they are not all there.
    virtual bool ReadAt(std::uint64_t position, std::uint8_t* out, std::size_t size) = 0;
};

class WaveMemory final : public WaveBytes {
  public:
    explicit WaveMemory(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint64_t Size() const override { return bytes_.size(); }
    bool ReadAt(std::uint64_t position, std::uint8_t* out, std::size_t size) override;

  private:
    std::span<const std::uint8_t> bytes_;
};

class WaveStream final : public WaveBytes {
  public:
    explicit WaveStream(std::istream& in);
    std::uint64_t Size() const override { return size_; }
    bool ReadAt(std::uint64_t position, std::uint8_t* out, std::size_t size) override;

  private:
    std::istream& in_;
    std::uint64_t size_ = 0;
};

inline constexpr std::uint16_t kWavePcm = 1;

struct WaveFormat {
    std::uint16_t tag = 0;    // the sub-format's, for the extensible form
    bool extensible = false;  // the "fmt " chunk's own tag is WAVE_FORMAT_EXTENSIBLE
    int channels = 0;
    int bits = 0;  // a sample
    std::uint32_t rate = 0;
    std::uint32_t byte_rate = 0;
};

// Where a wave file's samples lie, and their format.
struct WaveLayout {
    WaveFormat format;
    std::uint64_t samples_at = 0;
    // The data chunk's length as far as the file holds it: some writers leave the
    // length of a sound they then cut short, and its samples play as far as they go.
    std::uint64_t samples_size = 0;
    std::uint32_t declared_size = 0;  // the data chunk's length as written
};

enum class WaveFault {
    None,
    NotWave,           // no RIFF/WAVE header
    Unreadable,        // the bytes could not be read
    ShortFormat,       // the "fmt " chunk is too short
    DataBeforeFormat,  // the samples come before their format
    NoData,            // a format but no "data" chunk
    NoFormat,          // no "fmt " chunk
    TooManyChunks,     // the samples lie behind more chunks than the reader looks at
};

// Walks the chunks up to the samples, looking at most at max_chunks of them (0: all).
WaveFault FindWaveSamples(WaveBytes& bytes, WaveLayout* layout, int max_chunks = 0);

// Which player a format is judged for.
enum class WavePlayer {
    Pcm,        // the Linux player and the web page: PCM, 1 to 8 channels of 8 to 32 bits
    PlaySound,  // the Windows player: plain PCM, mono or stereo, 8 or 16 bits
};
// The Windows player looks for a sound's samples among its first chunks only.
inline constexpr int kPlaySoundChunks = 64;

enum class WaveFormatFault { None, Compressed, Extensible, Channels, Bits, NoRate };

WaveFormatFault JudgeWaveFormat(const WaveFormat& format, WavePlayer player);

}  // namespace quom
