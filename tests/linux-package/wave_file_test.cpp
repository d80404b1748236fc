// The wave reader the ALSA sound plays from: what it takes as PCM samples, and the
// malformed and non-PCM files it refuses without reading past their end.
#include "player/qt/wave_file.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes& b, unsigned v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
void PutTag(Bytes& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}

Bytes Fmt(unsigned tag, unsigned channels, std::uint32_t rate, unsigned bits) {
    Bytes b;
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, tag);
    Put16(b, channels);
    Put32(b, rate);
    Put32(b, rate * channels * bits / 8);
    Put16(b, channels * bits / 8);
    Put16(b, bits);
    return b;
}

Bytes Chunk(const char* tag, const Bytes& body, std::uint32_t stated_size) {
    Bytes b;
    PutTag(b, tag);
    Put32(b, stated_size);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

Bytes Riff(std::initializer_list<Bytes> chunks) {
    Bytes b;
    PutTag(b, "RIFF");
    Put32(b, 0);
    PutTag(b, "WAVE");
    for (const Bytes& c : chunks) b.insert(b.end(), c.begin(), c.end());
    const std::uint32_t size = static_cast<std::uint32_t>(b.size() - 8);
    std::memcpy(&b[4], &size, 4);
    return b;
}

const Bytes kFourStereoFrames(16, 0x11);  // 16-bit stereo: 4 bytes a frame

TEST(WaveFile, ReadsPcmSamplesAfterOtherChunks) {
    // A "LIST" chunk of odd length (padded) before the format, as editors write them.
    const Bytes file = Riff({Chunk("LIST", {1, 2, 3}, 3), Bytes{0}, Fmt(1, 2, 22050, 16),
                             Chunk("data", kFourStereoFrames, 16)});
    quom::WaveSound sound;
    std::string error;
    ASSERT_TRUE(quom::ReadWave(file, &sound, &error)) << error;
    EXPECT_EQ(sound.channels, 2);
    EXPECT_EQ(sound.frames_per_second, 22050);
    EXPECT_EQ(sound.bits_per_sample, 16);
    EXPECT_EQ(sound.samples, kFourStereoFrames);
}

TEST(WaveFile, DataChunkLongerThanTheFilePlaysWhatIsThereInWholeFrames) {
    // 15 bytes present of a stated 1000: three whole frames, the partial one dropped.
    const Bytes file = Riff({Fmt(1, 2, 8000, 16), Chunk("data", Bytes(15, 0x22), 1000)});
    quom::WaveSound sound;
    std::string error;
    ASSERT_TRUE(quom::ReadWave(file, &sound, &error)) << error;
    EXPECT_EQ(sound.samples.size(), 12u);
}

TEST(WaveFile, ExtensibleFormatWithPcmSubFormatIsRead) {
    Bytes fmt = Fmt(0xFFFE, 1, 44100, 24);
    fmt[4] = 40;  // the chunk's size
    Put16(fmt, 22);
    Put16(fmt, 24);
    Put32(fmt, 4);
    Put16(fmt, 1);  // the sub-format GUID's first bytes: PCM
    fmt.resize(8 + 40, 0);
    const Bytes file = Riff({fmt, Chunk("data", Bytes(6, 0), 6)});
    quom::WaveSound sound;
    std::string error;
    ASSERT_TRUE(quom::ReadWave(file, &sound, &error)) << error;
    EXPECT_EQ(sound.bits_per_sample, 24);
    EXPECT_EQ(sound.samples.size(), 6u);
}

struct Refused {
    const char* name;
    Bytes file;
    const char* why;  // a part of the reason
};

TEST(WaveFile, RefusesWhatIsNoPcmWaveSound) {
    Bytes truncated_riff = Riff({Fmt(1, 1, 8000, 8)});
    truncated_riff.resize(10);
    // A chunk whose stated size reaches past the end must not move the reader past it.
    Bytes huge_chunk = Riff({Chunk("junk", {1}, 0xFFFFFFF0u)});
    const Refused cases[] = {
        {"empty", {}, "not a RIFF/WAVE"},
        {"cut in the header", truncated_riff, "not a RIFF/WAVE"},
        {"AVI, not WAVE",
         [] {
             Bytes b = Riff({});
             std::memcpy(&b[8], "AVI ", 4);
             return b;
         }(),
         "not a RIFF/WAVE"},
        {"compressed (ADPCM)", Riff({Fmt(2, 1, 8000, 4), Chunk("data", {1, 2}, 2)}), "not PCM"},
        {"12 bits", Riff({Fmt(1, 1, 8000, 12), Chunk("data", {1, 2}, 2)}), "bits"},
        {"no channels", Riff({Fmt(1, 0, 8000, 8), Chunk("data", {1}, 1)}), "channels"},
        {"rate 0", Riff({Fmt(1, 1, 0, 8), Chunk("data", {1}, 1)}), "rate"},
        {"short format", Riff({Chunk("fmt ", {1, 0, 1, 0}, 4)}), "too short"},
        {"data before format", Riff({Chunk("data", {1}, 1), Fmt(1, 1, 8000, 8)}), "before"},
        {"no data", Riff({Fmt(1, 1, 8000, 8)}), "no data"},
        {"no format", Riff({Chunk("LIST", {1, 2}, 2)}), "no format"},
        {"chunk size past the end", huge_chunk, "no format"},
    };
    for (const Refused& c : cases) {
        quom::WaveSound sound;
        std::string error;
        EXPECT_FALSE(quom::ReadWave(c.file, &sound, &error)) << c.name;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.name << ": " << error;
    }
}

}  // namespace
