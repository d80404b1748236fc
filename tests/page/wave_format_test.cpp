// Where the chunk walk finds a wave sound's samples: the players play from there, and
// the Windows player times a sound by the length its data chunk declares.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "editor/page/wave_format.h"

namespace {

std::string Le(std::uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}
// A chunk declaring length declared, holding body bytes (padded to an even length).
std::string Chunk(const char* tag, std::uint32_t declared, std::size_t body) {
    return tag + Le(declared, 4) + std::string(body + (body & 1), '\x11');
}
std::vector<std::uint8_t> Riff(const std::vector<std::string>& chunks) {
    std::string file = "RIFF" + Le(0, 4) + "WAVE";
    for (const std::string& c : chunks) file += c;
    return {file.begin(), file.end()};
}
// PCM, stereo, 8000 frames a second of 16 bits: 32000 bytes a second.
std::string Fmt() {
    return "fmt " + Le(16, 4) + Le(1, 2) + Le(2, 2) + Le(8000, 4) + Le(32000, 4) + Le(4, 2) +
           Le(16, 2);
}

TEST(WaveChunks, SamplesAreFoundWhereTheyLieAndAsLongAsTheFileHolds) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
        int max_chunks;
        quom::WaveFault fault;
        std::uint64_t samples_at, samples_size;
        std::uint32_t declared;
    };
    const Case cases[] = {
        {"after an odd chunk", Riff({Chunk("LIST", 3, 3), Fmt(), Chunk("data", 8, 8)}), 0,
         quom::WaveFault::None, 12 + 12 + 24 + 8, 8, 8},
        {"data cut short", Riff({Fmt(), Chunk("data", 32000, 6)}), 0, quom::WaveFault::None,
         12 + 24 + 8, 6, 32000},
        {"three chunks, two looked at", Riff({Chunk("junk", 2, 2), Fmt(), Chunk("data", 4, 4)}), 2,
         quom::WaveFault::TooManyChunks, 0, 0, 0},
        {"three chunks, three looked at", Riff({Chunk("junk", 2, 2), Fmt(), Chunk("data", 4, 4)}),
         3, quom::WaveFault::None, 12 + 10 + 24 + 8, 4, 4},
        {"a chunk claiming more than the file", Riff({Chunk("junk", 0xFFFFFFF0u, 2)}), 0,
         quom::WaveFault::NoFormat, 0, 0, 0},
    };
    for (const Case& c : cases) {
        quom::WaveMemory bytes(c.file);
        quom::WaveLayout layout;
        EXPECT_EQ(quom::FindWaveSamples(bytes, &layout, c.max_chunks), c.fault) << c.what;
        if (c.fault != quom::WaveFault::None) continue;
        EXPECT_EQ(layout.samples_at, c.samples_at) << c.what;
        EXPECT_EQ(layout.samples_size, c.samples_size) << c.what;
        EXPECT_EQ(layout.declared_size, c.declared) << c.what;
        EXPECT_EQ(layout.format.byte_rate, 32000u) << c.what;
    }
}

}  // namespace
