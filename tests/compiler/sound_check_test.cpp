// Which sounds the check before a build lets through for each player: wave sounds by
// their chunks and format, MIDI files by their header and every event. A sound a
// player cannot play once went into packages and web pages unnoticed (broken MIDI
// became a second of silence on the web, with success reported).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "compiler/sound_check.h"

namespace quom {
namespace {

namespace fs = std::filesystem;

// Bytes as written, NULs included.
std::string operator""_b(const char* text, std::size_t size) {
    // Building from pointer and size keeps embedded NULs, which a plain const char* constructor
    // would stop at; the size passed to the literal operator counts every byte written but not the
    // terminating NUL.
    return std::string(text, size);
}

// Writes the low `bytes` bytes of value, least significant first, as RIFF fields are laid out:
// Le(6, 4) gives 06 00 00 00. Higher bytes are dropped, so Le(0x1FFFF, 2) keeps only FF FF.
std::string Le(std::uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}
// Writes the same bytes most significant first, as the MIDI header and track lengths need: Be(6,
// 4) gives 00 00 00 06.
std::string Be(std::uint32_t value, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// Builds a RIFF chunk from its id, its little-endian body length and its body. One pad byte
// follows an odd body so the next chunk starts on an even offset, and the length field does not
// count it: Chunk("LIST", "abc") is 4+4+3+1 = 12 bytes.
std::string Chunk(const std::string& id, const std::string& body) {
    return id + Le(static_cast<std::uint32_t>(body.size()), 4) + body +
           (body.size() % 2 ? std::string(1, '\0') : "");
}
// Derives the block alignment and byte rate from the other fields: stereo 16-bit at 44100 gives
// align 2*16/8 = 4 and a byte rate of 176400. Integer division truncates depths that are not whole
// bytes, so 12-bit mono gets align 1.
std::string Fmt(int tag, int channels, int rate, int bits) {
    const int align = channels * bits / 8;
    return Chunk("fmt ", Le(tag, 2) + Le(channels, 2) + Le(rate, 4) + Le(rate * align, 4) +
                             Le(align, 2) + Le(bits, 2));
}
// The extensible format with the PCM sub-format.
std::string ExtensibleFmt(int channels, int bits) {
    // The same derived fields at a fixed rate of 44100, followed by the extension size 22, the
    // valid bits, a channel mask and the sub-format bytes.
    const int align = channels * bits / 8;
    return Chunk("fmt ", Le(0xFFFE, 2) + Le(channels, 2) + Le(44100, 4) + Le(44100 * align, 4) +
                             Le(align, 2) + Le(bits, 2) + Le(22, 2) + Le(bits, 2) + Le(3, 4) +
                             Le(1, 2) +
                             "\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71"_b);
}
// The size field counts the four bytes of "WAVE" plus the chunks, hence the + 4.
std::string Riff(const std::string& chunks) {
    return "RIFF" + Le(static_cast<std::uint32_t>(chunks.size() + 4), 4) + "WAVE" + chunks;
}
// Sixteen sample bytes, an even count, so the data chunk needs no pad.
const std::string kSamples(16, '\x10');

// A MIDI file: the header (length 6 unless given) and the tracks' events.
std::string Midi(int format, int tracks, int division, const std::string& body,
                 std::uint32_t header_length = 6) {
    // The header length is written as given, but exactly six bytes of format, track count and
    // division always follow it. A case that passes another length therefore announces more header
    // than is really there.
    return "MThd" + Be(header_length, 4) + Be(format, 2) + Be(tracks, 2) + Be(division, 2) + body;
}
// The length counts only the events after it.
std::string Track(const std::string& events) {
    return "MTrk" + Be(static_cast<std::uint32_t>(events.size()), 4) + events;
}
// Appended after a track's events to close the track.
const std::string kEnd = "\x00\xFF\x2F\x00"_b;
// Two notes, the second by running status, a tempo and the end.
const std::string kTune =
    Track("\x00\xFF\x51\x03\x07\xA1\x20\x00\x90\x3C\x64\x60\x3C\x00"_b + kEnd);

// One input file and the expected outcome for each player. An empty expectation means the check
// must find no problem; otherwise the expected text only has to appear somewhere in the problem
// returned.
struct Case {
    const char* label;
    std::string bytes;
    bool midi;
    const char* linux_and_web;  // what the refusal says; "" when the file plays
    // The Windows expectation is kept separate because that player refuses some files the other
    // two play, and in the MIDI cases plays some they refuse.
    const char* windows;
};

// Lets gtest print a case by its label instead of its bytes, so a failure names the file that
// failed.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.label;
}

class SoundCheck : public ::testing::TestWithParam<Case> {};

TEST_P(SoundCheck, AcceptsWhatThePlayerPlaysAndNamesWhyNot) {
    const Case& c = GetParam();
    // Linux and Web are checked against one shared expectation, and Windows against its own.
    const std::pair<SoundPlayer, const char*> players[] = {{SoundPlayer::Linux, c.linux_and_web},
                                                           {SoundPlayer::Web, c.linux_and_web},
                                                           {SoundPlayer::Windows, c.windows}};
    for (const auto& [player, said] : players) {
        // `midi` selects the checker. The "a wave sound" and "no wave sound" cases hand a file of
        // the other kind to each checker.
        const std::string problem =
            c.midi ? MidiProblemOf(c.bytes, player) : WaveProblemOf(c.bytes, player);
        // The player's number is streamed with the failure so the report shows which player
        // disagreed.
        if (*said == '\0') {
            EXPECT_EQ(problem, "") << static_cast<int>(player);
        } else {
            // A substring match, so the expectation may be a fragment of a longer message; the
            // whole problem is printed on failure.
            EXPECT_NE(problem.find(said), std::string::npos)
                << static_cast<int>(player) << ": " << problem;
        }
    }
}

// A data chunk whose length claims 100000 bytes while only 16 follow is expected to play on every
// player. The Windows player alone must refuse more than 16 bits, more than two channels and the
// extensible format.
INSTANTIATE_TEST_SUITE_P(
    Waves, SoundCheck,
    ::testing::Values(
        Case{"8-bit mono", Riff(Fmt(1, 1, 8000, 8) + Chunk("data", kSamples)), false, "", ""},
        Case{"16-bit stereo after a list chunk of odd length",
             Riff(Chunk("LIST", "abc") + Fmt(1, 2, 44100, 16) + Chunk("data", kSamples)), false,
             "", ""},
        Case{"data chunk longer than the file",
             Riff(Fmt(1, 2, 8000, 16)) + "data" + Le(100000, 4) + kSamples, false, "", ""},
        Case{"24-bit", Riff(Fmt(1, 2, 48000, 24) + Chunk("data", kSamples)), false, "",
             "24 bits a sample; the Windows player plays 8 or 16"},
        Case{"six channels", Riff(Fmt(1, 6, 48000, 16) + Chunk("data", kSamples)), false, "",
             "6 channels; the Windows player plays mono or stereo"},
        Case{"extensible PCM", Riff(ExtensibleFmt(2, 16) + Chunk("data", kSamples)), false, "",
             "extensible wave format"},
        Case{"nine channels", Riff(Fmt(1, 9, 8000, 8) + Chunk("data", kSamples)), false,
             "9 channels; the player plays 1 to 8", "9 channels"},
        Case{"12 bits", Riff(Fmt(1, 1, 8000, 12) + Chunk("data", kSamples)), false,
             "12 bits a sample", "12 bits a sample"},
        Case{"floating point", Riff(Fmt(3, 2, 44100, 32) + Chunk("data", kSamples)), false,
             "compressed (format 0x0003)", "compressed (format 0x0003)"},
        Case{"ADPCM", Riff(Fmt(2, 1, 8000, 4) + Chunk("data", kSamples)), false,
             "compressed (format 0x0002)", "compressed (format 0x0002)"},
        Case{"no sample rate", Riff(Fmt(1, 1, 0, 8) + Chunk("data", kSamples)), false,
             "no sample rate", "no sample rate"},
        Case{"samples before their format", Riff(Chunk("data", kSamples) + Fmt(1, 1, 8000, 8)),
             false, "samples come before their format", "samples come before their format"},
        Case{"no data chunk", Riff(Fmt(1, 1, 8000, 8)), false, "no data chunk", "no data chunk"},
        Case{"format chunk too short", Riff(Chunk("fmt ", "\x01\x00\x01\x00"_b)), false,
             "format chunk is too short", "format chunk is too short"},
        Case{"samples behind 70 chunks",
             [] {
                 // Seventy 10-byte junk chunks stand between the format and the samples. That is
                 // more than the 64 chunks the Windows message names, while Linux and web still
                 // accept the file.
                 std::string chunks = Fmt(1, 1, 8000, 8);
                 for (int i = 0; i < 70; ++i) chunks += Chunk("junk", "xy");
                 return Riff(chunks + Chunk("data", kSamples));
             }(),
             false, "", "first 64 chunks"},
        Case{"no wave sound", "MThd and other bytes", false, "no RIFF/WAVE header",
             "no RIFF/WAVE header"},
        Case{"empty", "", false, "no RIFF/WAVE header", "no RIFF/WAVE header"}));

// The first four cases are well-formed files that no player may refuse. Each later case breaks one
// thing, and the refusal must name it.
INSTANTIATE_TEST_SUITE_P(
    Midis, SoundCheck,
    ::testing::Values(
        Case{"a tune of format 0", Midi(0, 1, 96, kTune), true, "", ""},
        Case{"two tracks after a chunk of another kind",
             Midi(1, 2, 480, "XFIH" + Be(2, 4) + "ab" + kTune + kTune), true, "", ""},
        Case{"a track without its end event", Midi(0, 1, 96, Track("\x00\xC0\x05"_b)), true, "",
             ""},
        Case{"system exclusive", Midi(0, 1, 96, Track("\x00\xF0\x03\x7E\x7F\xF7"_b + kEnd)),
             true, "", ""},
        // The three files that became a second of silence on the web, reported as built.
        Case{"MThd and junk", "MThd and then anything at all", true, "header says it is",
             "header says it is"},
        Case{"cut after its header", Midi(0, 1, 96, ""), true, "ends before track 1 of 1",
             "ends before track 1 of 1"},
        Case{"header length 0xFFFFFFFF", Midi(0, 1, 96, kTune, 0xFFFFFFFF), true,
             "4294967295 bytes long", "4294967295 bytes long"},
        Case{"a track cut off", Midi(0, 1, 96, kTune.substr(0, kTune.size() - 3)), true,
             "track 1 of 1 is cut off", "track 1 of 1 is cut off"},
        Case{"fewer tracks than announced", Midi(1, 3, 96, kTune + kTune), true,
             "ends before track 3 of 3", "ends before track 3 of 3"},
        Case{"an event cut by its track's end", Midi(0, 1, 96, Track("\x00\x90\x3C"_b)), true,
             "track 1 of 1: an event runs past", "track 1 of 1: an event runs past"},
        Case{"running status at the start", Midi(0, 1, 96, Track("\x00\x3C\x64"_b + kEnd)), true,
             "no status byte", "no status byte"},
        Case{"a time of five bytes", Midi(0, 1, 96, Track("\x81\x81\x81\x81\x01\x90\x3C\x64"_b)),
             true, "time is damaged", "time is damaged"},
        Case{"a tempo of two bytes", Midi(0, 1, 96, Track("\x00\xFF\x51\x02\x07\xA1"_b + kEnd)), true,
             "meta event 0x51 is 2 bytes long instead of 3", ""},
        Case{"an escape event", Midi(0, 1, 96, Track("\x00\xF7\x01\xF8"_b + kEnd)), true,
             "escape event", ""},
        Case{"a system message", Midi(0, 1, 96, Track("\x00\xF2\x00\x00"_b + kEnd)), true,
             "system message (0xF2)", "system message (0xF2)"},
        Case{"format 2", Midi(2, 1, 96, kTune), true, "", "format 2; the player plays formats 0 and 1"},
        Case{"format 3", Midi(3, 1, 96, kTune), true, "format 3", "format 3"},
        Case{"SMPTE frames", Midi(0, 1, 0xE728, kTune), true, "SMPTE frames", ""},
        Case{"no ticks a quarter note", Midi(0, 1, 0, kTune), true, "no ticks", "no ticks"},
        Case{"no tracks", Midi(0, 0, 96, ""), true, "holds no tracks", "holds no tracks"},
        Case{"129 tracks",
             [] {
                 // 129 copies of the tune, announced as 129 tracks: Linux and web must name the
                 // limit of 128, and Windows must accept the file.
                 std::string tracks;
                 for (int i = 0; i < 129; ++i) tracks += kTune;
                 return Midi(1, 129, 96, tracks);
             }(),
             true, "at most 128", ""},
        Case{"a chunk without a name", Midi(0, 1, 96, "\x80\x81\x82\x83" + Be(0, 4) + kTune),
             true, "has no name", "has no name"},
        Case{"a wave sound", Riff(Fmt(1, 1, 8000, 8) + Chunk("data", kSamples)), true,
             "no MThd header", "no MThd header"}));

// Read from a file, the pieces a window of the file holds at a time join up: the
// wave's samples lie behind a chunk larger than the window, and the tune's events run
// across window boundaries.
TEST(SoundCheckFile, ReadsFilesLargerThanItsWindowAndNamesAFileItCannotRead) {
    // mkdtemp rewrites the trailing XXXXXX in place and returns null on failure, so the array must
    // be writable, and the folder's name is read back from it.
    char pattern[] = "/tmp/sound-check-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path folder = pattern;
    // The 200001-byte list body is odd, so Chunk pads it; the samples then lie past more than 200
    // KB of other data.
    const std::string wave = Riff(Fmt(1, 2, 44100, 16) + Chunk("LIST", std::string(200001, 'x')) +
                                  Chunk("data", kSamples));
    // The temporary stream is flushed and closed at the end of the statement, before the checks
    // read the file.
    std::ofstream(folder / "big.wav", std::ios::binary) << wave;
    std::string events;
    // 30000 copies of an 8-byte pair of events make 240000 bytes, so the events run on long past
    // any short window.
    for (int i = 0; i < 30000; ++i) events += "\x00\x90\x3C\x64\x01\x80\x3C\x00"_b;
    std::ofstream(folder / "long.mid", std::ios::binary) << Midi(0, 1, 96, Track(events + kEnd));
    // Cut at 150000 bytes, the track's length field still claims 240004 bytes, most of which are
    // missing; this must be reported as cut off.
    std::ofstream(folder / "cut.mid", std::ios::binary)
        << Midi(0, 1, 96, Track(events + kEnd)).substr(0, 150000);
    EXPECT_EQ(WaveProblem(folder / "big.wav", SoundPlayer::Linux), "");
    EXPECT_EQ(MidiProblem(folder / "long.mid", SoundPlayer::Linux), "");
    EXPECT_NE(MidiProblem(folder / "cut.mid", SoundPlayer::Linux).find("cut off"),
              std::string::npos);
    // A file that does not exist must give exactly this text rather than an empty problem.
    EXPECT_EQ(WaveProblem(folder / "gone.wav", SoundPlayer::Windows), "it cannot be read");
    // A failed EXPECT still reaches this cleanup; a failed ASSERT on mkdtemp returns before
    // anything was made.
    fs::remove_all(folder);
}

}  // namespace
}  // namespace quom
