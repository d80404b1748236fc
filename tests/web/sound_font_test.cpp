// The music's instruments: MIDI files read for what they play, SoundFont 2 files
// read, and a font cut to the music, on small fonts and tunes made here.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "compiler/web/midi_use.h"
#include "compiler/web/music_font.h"
#include "compiler/web/sound_font.h"
#include "compiler/web/sound_font_cut.h"

namespace {

using quom::web::CutFont;
using quom::web::MusicUse;
using quom::web::SoundFont;

// ---- small SoundFont 2 files ----

std::string Le(std::uint32_t value, int size) {
    std::string out;
    for (int i = 0; i < size; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
    return out;
}

std::string Chunk(const std::string& id, const std::string& body) {
    return id + Le(static_cast<std::uint32_t>(body.size()), 4) + body +
           (body.size() % 2 ? "\0" : "");
}

std::string Name20(const std::string& name) {
    std::string out = name.substr(0, 20);
    out.resize(20, '\0');
    return out;
}

// A generator: its number and amount (for a range, low | high << 8).
using Gen = std::pair<int, int>;
using ZoneGens = std::vector<Gen>;

int Range(int low, int high) {
    return low | high << 8;
}

struct FontSample {
    std::string name;
    std::uint32_t frames;
    std::int16_t value;  // every frame holds it, so that a cut sample is known by it
    std::uint32_t loop_start = 0, loop_end = 0;
    std::uint8_t root = 60;
};

struct FontPlan {
    std::vector<FontSample> samples;
    std::vector<std::vector<ZoneGens>> instruments;  // each a list of zones
    struct P {
        int bank, program;
        std::vector<ZoneGens> zones;
    };
    std::vector<P> presets;
};

// Each sample is followed by 46 silent frames, as fonts keep them.
std::string MakeFont(const FontPlan& plan) {
    std::string smpl, shdr;
    std::uint32_t at = 0;
    for (const FontSample& s : plan.samples) {
        for (std::uint32_t i = 0; i < s.frames; ++i)
            smpl += Le(static_cast<std::uint16_t>(s.value), 2);
        smpl += std::string(46 * 2, '\0');
        shdr += Name20(s.name) + Le(at, 4) + Le(at + s.frames, 4) + Le(at + s.loop_start, 4) +
                Le(at + s.loop_end, 4) + Le(22050, 4) + static_cast<char>(s.root) + '\0' +
                Le(0, 2) + Le(1, 2);
        at += s.frames + 46;
    }
    shdr += Name20("EOS") + std::string(26, '\0');
    auto zones = [](const std::vector<ZoneGens>& list, std::string* bags, std::string* gens) {
        for (const ZoneGens& zone : list) {
            *bags += Le(static_cast<std::uint32_t>(gens->size() / 4), 2) + Le(0, 2);
            for (const auto& [oper, amount] : zone)
                *gens += Le(static_cast<std::uint32_t>(oper), 2) +
                         Le(static_cast<std::uint32_t>(amount), 2);
        }
    };
    std::string inst, ibag, igen, phdr, pbag, pgen;
    for (std::size_t i = 0; i < plan.instruments.size(); ++i) {
        inst +=
            Name20("inst" + std::to_string(i)) + Le(static_cast<std::uint32_t>(ibag.size() / 4), 2);
        zones(plan.instruments[i], &ibag, &igen);
    }
    inst += Name20("EOI") + Le(static_cast<std::uint32_t>(ibag.size() / 4), 2);
    ibag += Le(static_cast<std::uint32_t>(igen.size() / 4), 2) + Le(0, 2);
    igen += std::string(4, '\0');
    for (const FontPlan::P& p : plan.presets) {
        phdr += Name20("preset") + Le(static_cast<std::uint32_t>(p.program), 2) +
                Le(static_cast<std::uint32_t>(p.bank), 2) +
                Le(static_cast<std::uint32_t>(pbag.size() / 4), 2) + std::string(12, '\0');
        zones(p.zones, &pbag, &pgen);
    }
    phdr += Name20("EOP") + Le(0, 4) + Le(static_cast<std::uint32_t>(pbag.size() / 4), 2) +
            std::string(12, '\0');
    pbag += Le(static_cast<std::uint32_t>(pgen.size() / 4), 2) + Le(0, 2);
    pgen += std::string(4, '\0');
    const std::string pdta =
        "pdta" + Chunk("phdr", phdr) + Chunk("pbag", pbag) + Chunk("pmod", std::string(10, '\0')) +
        Chunk("pgen", pgen) + Chunk("inst", inst) + Chunk("ibag", ibag) +
        Chunk("imod", std::string(10, '\0')) + Chunk("igen", igen) + Chunk("shdr", shdr);
    const std::string info = "INFO" + Chunk("ifil", Le(2, 2) + Le(1, 2));
    return Chunk("RIFF", "sfbk" + Chunk("LIST", info) +
                             Chunk("LIST", "sdta" + Chunk("smpl", smpl)) + Chunk("LIST", pdta));
}

// ---- small MIDI files ----

std::string Be(std::uint32_t value, int size) {
    std::string out;
    for (int i = size - 1; i >= 0; --i) out += static_cast<char>(value >> (8 * i) & 0xFF);
    return out;
}

// Events as written in a track, each after a one-byte delta time; the end of the
// track is added.
std::string Track(const std::string& events) {
    const std::string body = events + std::string("\x00\xFF\x2F\x00", 4);
    return "MTrk" + Be(static_cast<std::uint32_t>(body.size()), 4) + body;
}

std::string Midi(const std::vector<std::string>& tracks) {
    std::string out = "MThd" + Be(6, 4) + Be(tracks.size() > 1 ? 1 : 0, 2) +
                      Be(static_cast<std::uint32_t>(tracks.size()), 2) + Be(96, 2);
    for (const std::string& t : tracks) out += Track(t);
    return out;
}

std::string Ev(int delta, std::initializer_list<int> bytes) {
    std::string out(1, static_cast<char>(delta));
    for (int b : bytes) out += static_cast<char>(b);
    return out;
}

// ---- what a cut holds, in words ----

// "bank:program[keys low-high vel low-high value V]..." with V the value the zone's
// sample frames hold.
std::string Describe(const CutFont& cut) {
    std::string out;
    for (const auto& p : cut.presets) {
        out += std::to_string(p.bank) + ":" + std::to_string(p.program);
        for (const auto& z : p.zones) {
            const auto& s = cut.samples[static_cast<std::size_t>(z.values[quom::web::kZoneSample])];
            const auto* pcm = reinterpret_cast<const std::uint8_t*>(cut.pcm.data()) + s.offset * 2;
            out += "[" + std::to_string(z.values[quom::web::kZoneKeyLow]) + "-" +
                   std::to_string(z.values[quom::web::kZoneKeyHigh]) + " vel " +
                   std::to_string(z.values[quom::web::kZoneVelLow]) + "-" +
                   std::to_string(z.values[quom::web::kZoneVelHigh]) + " value " +
                   std::to_string(static_cast<std::int16_t>(pcm[0] | pcm[1] << 8)) + "]";
        }
        out += " ";
    }
    return out;
}

// A General MIDI-like font: piano (0:0) splits at middle C over two samples and two
// velocity layers above it; strings (0:48); a drum kit (128:0) with a sample per key.
FontPlan GmLikeFont() {
    using namespace quom::web;
    FontPlan f;
    f.samples = {{"low", 100, 11},       {"high soft", 100, 22},
                 {"high loud", 100, 33}, {"strings", 200, 44, 50, 150},
                 {"kick", 80, 55},       {"snare", 80, 66}};
    f.instruments = {
        {{{kKeyRange, Range(0, 59)}, {kSampleId, 0}},
         {{kKeyRange, Range(60, 127)}, {kVelRange, Range(0, 63)}, {kSampleId, 1}},
         {{kKeyRange, Range(60, 127)}, {kVelRange, Range(64, 127)}, {kSampleId, 2}}},
        {{{kSampleModes, 1}, {kSampleId, 3}}},
        {{{kKeyRange, Range(36, 36)}, {kSampleId, 4}},
         {{kKeyRange, Range(38, 38)}, {kSampleId, 5}}},
    };
    f.presets = {{0, 0, {{{kInstrument, 0}}}},
                 {0, 48, {{{kInstrument, 1}}}},
                 {128, 0, {{{kInstrument, 2}}}}};
    return f;
}

TEST(MusicCut, KeepsOnlyThePresetsZonesAndSamplesTheMusicPlays) {
    const struct {
        const char* label;
        std::vector<std::string> tracks;
        const char* kept;
    } cases[] = {
        {"one high soft note: one zone of the piano",
         {Ev(0, {0x90, 64, 40}) + Ev(96, {0x80, 64, 0})},
         "0:0[60-127 vel 0-63 value 22] "},
        {"low and loud high notes, running status",
         {Ev(0, {0x90, 40, 100}) + Ev(10, {72, 100}) + Ev(10, {40, 0}) + Ev(0, {72, 0})},
         "0:0[0-59 vel 0-127 value 11][60-127 vel 64-127 value 33] "},
        {"a note on of velocity 0 is a note off and plays nothing",
         {Ev(0, {0x90, 72, 0}) + Ev(0, {0x90, 40, 90})},
         "0:0[0-59 vel 0-127 value 11] "},
        {"program change",
         {Ev(0, {0xC1, 48}) + Ev(0, {0x91, 60, 80})},
         "0:48[0-127 vel 0-127 value 44] "},
        {"the percussion channel plays only the drums it strikes",
         {Ev(0, {0x99, 38, 100}) + Ev(0, {0x99, 39, 100})},
         "128:0[38-38 vel 0-127 value 66] "},
        {"a program change on one track holds for a later note on another",
         {Ev(0, {0xC2, 48}), Ev(5, {0x92, 60, 80})},
         "0:48[0-127 vel 0-127 value 44] "},
        {"a note before the program change plays the program before it",
         {Ev(5, {0xC2, 48}), Ev(0, {0x92, 40, 80})},
         "0:0[0-59 vel 0-127 value 11] "},
        {"a bank the font lacks falls back to bank 0, kept under the bank asked for",
         {Ev(0, {0xB3, 0, 8}) + Ev(0, {0xC3, 48}) + Ev(0, {0x93, 60, 80})},
         "8:48[0-127 vel 0-127 value 44] "},
        {"a drum kit the font lacks is the standard kit",
         {Ev(0, {0xC9, 25}) + Ev(0, {0x99, 36, 80})},
         "128:25[36-36 vel 0-127 value 55] "},
        {"a program the font lacks plays nothing",
         {Ev(0, {0xC0, 100}) + Ev(0, {0x90, 60, 80})},
         ""},
        {"no notes", {Ev(0, {0xC0, 48})}, ""},
    };
    SoundFont font;
    std::string error;
    const std::string bytes = MakeFont(GmLikeFont());
    ASSERT_TRUE(quom::web::ReadSoundFont(bytes, &font, &error)) << error;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        MusicUse use;
        ASSERT_TRUE(quom::web::AddMusicUse(Midi(c.tracks), &use, &error)) << error;
        const CutFont cut = quom::web::CutSoundFont(font, use);
        EXPECT_EQ(Describe(cut), c.kept);
        // Only the samples the zones play, each once.
        std::size_t frames = 0;
        for (const auto& s : cut.samples) frames += s.frames;
        EXPECT_EQ(cut.pcm.size(), frames * 2);
    }
}

// The preset's generators add to the instrument's, a zone's own value beats its global
// zone's, and sums stay within what the synthesizer takes.
TEST(MusicCut, CombinesPresetAndInstrumentGenerators) {
    using namespace quom::web;
    FontPlan f;
    f.samples = {{"tone", 300, 7, 100, 250, 57}};
    f.instruments = {{
        // global: attenuation, pan, release, loop mode
        {{kAttenuation, 100}, {kPan, 400}, {kReleaseVolEnv, -1200}, {kSampleModes, 1}},
        {{kPan, 300},
         {kCoarseTune, 2},
         {kFineTune, -5},
         {kStartOffset, 20},
         {kLoopEndOffset, -10},
         {kSampleId, 0}},
    }};
    f.presets = {{0,
                  0,
                  {{{kAttenuation, 50}, {kPan, 400}},  // global: adds to every zone
                   {{kFineTune, 3}, {kReleaseVolEnv, 1200}, {kInstrument, 0}}}}};
    SoundFont font;
    std::string error;
    const std::string bytes = MakeFont(f);
    ASSERT_TRUE(ReadSoundFont(bytes, &font, &error)) << error;
    MusicUse use;
    use[{0, 0}].keys.set(60);
    use[{0, 0}].velocities.set(100);
    const CutFont cut = CutSoundFont(font, use);
    ASSERT_EQ(cut.presets.size(), 1u);
    ASSERT_EQ(cut.presets[0].zones.size(), 1u);
    const std::vector<int>& v = cut.presets[0].zones[0].values;
    const struct {
        const char* what;
        ZoneField field;
        int value;
    } fields[] = {
        {"attenuation: instrument global 100 + preset global 50", kZoneAttenuation, 150},
        {"pan: zone 300 + preset 400, at most 500", kZonePan, 500},
        {"tune: 2 semitones - 5 + 3 cents", kZoneTune, 198},
        {"release: -1200 + 1200 timecents", kZoneRelease, 0},
        {"attack: the default, instantly", kZoneAttack, -12000},
        {"root key: the sample's", kZoneRootKey, 57},
        {"loop mode: the global zone's", kZoneLoopMode, 1},
        {"scale tuning: the default", kZoneScaleTuning, 100},
        {"filter: open", kZoneFilterCutoff, 13500},
    };
    for (const auto& c : fields) EXPECT_EQ(v[c.field], c.value) << c.what;
    // The sample starts 20 frames in; its loop points count from there, and it loops
    // for as long as it sounds, so nothing after the loop is kept.
    ASSERT_EQ(cut.samples.size(), 1u);
    EXPECT_EQ(cut.samples[0].frames, 220u);
    EXPECT_EQ(cut.samples[0].loop_start, 80u);
    EXPECT_EQ(cut.samples[0].loop_end, 220u);
    EXPECT_EQ(cut.samples[0].rate, 22050u);
}

TEST(MusicCut, TheWrittenFormHoldsTheTableAndTheSamples) {
    SoundFont font;
    std::string error;
    const std::string bytes = MakeFont(GmLikeFont());
    ASSERT_TRUE(quom::web::ReadSoundFont(bytes, &font, &error)) << error;
    MusicUse use;
    ASSERT_TRUE(quom::web::AddMusicUse(Midi({Ev(0, {0x91, 30, 80})}), &use, &error));
    const CutFont cut = quom::web::CutSoundFont(font, use);
    const std::string written = quom::web::WriteCutFont(cut);
    ASSERT_EQ(written.substr(0, 4), "QSF1");
    const std::uint32_t length =
        static_cast<std::uint8_t>(written[4]) | static_cast<std::uint8_t>(written[5]) << 8;
    const std::string json = written.substr(8, length);
    EXPECT_EQ(json.substr(0, 40), "{\"presets\":[{\"bank\":0,\"program\":0,\"zones");
    EXPECT_NE(json.find("\"samples\":[[0,100,0,0,22050]]"), std::string::npos) << json;
    const std::size_t pcm_at = (8 + length + 1) / 2 * 2;
    EXPECT_EQ(written.substr(pcm_at), cut.pcm);
    EXPECT_EQ(cut.pcm.size(), 200u);
}

// Damaged fonts are refused, never read past their ends.
TEST(SoundFontReader, RefusesDamagedFonts) {
    const std::string good = MakeFont(GmLikeFont());
    auto with = [&](const std::string& find, const std::string& put) {
        std::string bytes = good;
        const std::size_t at = bytes.find(find);
        bytes.replace(at, put.size(), put);
        return bytes;
    };
    // The first sample header's end (after its 20-byte name and start) far beyond smpl.
    std::string sample_end = good;
    sample_end.replace(good.find("shdr") + 8 + 24, 4, Le(0x7FFFFFF0, 4));
    // The piano's zone that names sample 0 names sample 60.
    std::string sample_index = good;
    sample_index.replace(good.find("igen") + 8 + 6, 2, Le(60, 2));
    // The LIST chunk of the hydra says it is longer than the file.
    std::string pdta_size = good;
    pdta_size.replace(good.find("pdta") - 4, 4, Le(0x7FFFFFF0, 4));
    const struct {
        const char* label;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"not RIFF", "RIFX" + good.substr(4), "is not a SoundFont 2 file"},
        {"another RIFF form", with("sfbk", "WAVE"), "is not a SoundFont 2 file"},
        {"cut short", good.substr(0, good.size() / 2), "is not a SoundFont 2 file"},
        {"no sample headers", with("shdr", "shdX"), "has no shdr table"},
        {"a sample beyond the sample data", sample_end,
         "is damaged: an index or sample lies outside its table"},
        {"a zone names a sample the font lacks", sample_index,
         "is damaged: an index or sample lies outside its table"},
        {"a list runs past its end", pdta_size, "is not a SoundFont 2 file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SoundFont font;
        std::string error;
        EXPECT_FALSE(quom::web::ReadSoundFont(c.bytes, &font, &error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(MusicUse, RefusesDamagedMidiFiles) {
    const std::string good = Midi({Ev(0, {0x90, 60, 80})});
    const struct {
        const char* label;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"no header", "RIFF" + good.substr(4), "is not a MIDI file"},
        {"fewer tracks than the header says", good.substr(0, 11) + "\x02" + good.substr(12),
         "ends before its last track"},
        {"a track longer than the file", good.substr(0, good.size() - 2), "has a track cut off"},
        {"data bytes with no status before them", Midi({Ev(0, {60, 80})}),
         "an event of a track is damaged or cut off"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        MusicUse use;
        std::string error;
        EXPECT_FALSE(quom::web::AddMusicUse(c.bytes, &use, &error));
        EXPECT_EQ(error, c.error);
    }
}

// Each kit keeps the sound font in one place: the Windows kit in the runtime of the
// Linux part it carries (its web pages went without music, or the kit carried the
// font twice), a Windows kit without that part beside comp.exe, the Linux kit in its
// runtime folder one folder up. Without any, the system's font where it has one.
TEST(KitSoundFont, IsFoundWhereEachKitCarriesIt) {
    namespace fs = std::filesystem;
    char pattern[] = "/tmp/kit-sound-font-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path root = pattern;
    const fs::path compiler = root / "kit" / "compiler";
    std::error_code ec;
    const fs::path system = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    const fs::path fallback = fs::is_regular_file(system, ec) ? system : fs::path();
    const struct {
        const char* kit;
        fs::path font;  // where the kit keeps it; none: nowhere
    } cases[] = {
        {"Windows kit with the Linux part", compiler / "linux/quom-runtime/midi/TimGM6mb.sf2"},
        {"Windows kit without it", compiler / "midi/TimGM6mb.sf2"},
        {"Linux kit", root / "kit/quom-runtime/midi/TimGM6mb.sf2"},
        {"no kit font", {}},
    };
    for (const auto& c : cases) {
        fs::remove_all(root / "kit");
        fs::create_directories(compiler);
        if (!c.font.empty()) {
            fs::create_directories(c.font.parent_path());
            std::ofstream(c.font) << "sfbk";
        }
        EXPECT_EQ(quom::web::KitSoundFont(compiler), c.font.empty() ? fallback : c.font) << c.kit;
    }
    fs::remove_all(root);
}

}  // namespace
