/*
 * Cuts a sound font down to what some music reaches and writes the result in one file.
 * CutSoundFont looks up each (bank, program) the music uses and hands the preset to a single
 * Cutter. The Cutter walks every preset zone against every zone of that zone's instrument and
 * keeps a pair only when a played key and a played velocity fall in both ranges. Each kept pair
 * becomes one CutZone of values in ZoneField order, and its sample window is copied into a PCM
 * buffer that all presets share. Finish must come after the last Cut, because it moves those
 * samples and that PCM out. WriteCutFont then puts the JSON and the PCM behind a length-prefixed
 * header.
 */
#include "compiler/web/sound_font_cut.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace quom::web {

namespace {

// Where a zone's value comes from and what bounds it: the instrument's generator (or
// its default), plus the preset's when the generator adds at preset level.
struct FieldRule {
    // The index into CutZone::values that this rule fills.
    ZoneField field;
    Generator generator;
    // fallback is used when neither the instrument zone nor its global zone sets the generator;
    // low and high clamp the final sum.
    int fallback, low, high;
    // When true, the preset zone's value (or its global zone's) is added to the instrument's
    // before clamping; loop mode and exclusive class take the instrument's value alone.
    bool preset_adds;
};

// Combine applies each rule in turn. For example, an instrument attenuation of 1000 plus a preset
// attenuation of 600 gives 1600, which the rule clamps to 1440.
constexpr FieldRule kRules[] = {
    {kZoneScaleTuning, kScaleTuning, 100, 0, 1200, true},
    {kZoneAttenuation, kAttenuation, 0, 0, 1440, true},
    {kZonePan, kPan, 0, -500, 500, true},
    {kZoneDelay, kDelayVolEnv, -12000, -12000, 5000, true},
    {kZoneAttack, kAttackVolEnv, -12000, -12000, 8000, true},
    {kZoneHold, kHoldVolEnv, -12000, -12000, 5000, true},
    {kZoneDecay, kDecayVolEnv, -12000, -12000, 8000, true},
    {kZoneSustain, kSustainVolEnv, 0, 0, 1440, true},
    {kZoneRelease, kReleaseVolEnv, -12000, -12000, 8000, true},
    {kZoneLoopMode, kSampleModes, 0, 0, 3, false},
    {kZoneExclusiveClass, kExclusiveClass, 0, 0, 127, false},
    {kZoneFilterCutoff, kFilterCutoff, 13500, 1500, 13500, true},
    {kZoneFilterQ, kFilterQ, 0, 0, 960, true},
    {kZoneKeyToHold, kKeyToVolEnvHold, 0, -1200, 1200, true},
    {kZoneKeyToDecay, kKeyToVolEnvDecay, 0, -1200, 1200, true},
    {kZoneModToCutoff, kModEnvToFilterCutoff, 0, -12000, 12000, true},
    {kZoneModDelay, kDelayModEnv, -12000, -12000, 5000, true},
    {kZoneModAttack, kAttackModEnv, -12000, -12000, 8000, true},
    {kZoneModHold, kHoldModEnv, -12000, -12000, 5000, true},
    {kZoneModDecay, kDecayModEnv, -12000, -12000, 8000, true},
    {kZoneModSustain, kSustainModEnv, 0, 0, 1000, true},
    {kZoneModRelease, kReleaseModEnv, -12000, -12000, 8000, true},
};

// A generator's value in a zone, else in its global zone, else fallback.
int Value(const Zone& zone, const std::optional<Zone>& global, Generator g, int fallback) {
    // A zone's own generator overrides its global zone's, and fallback is reached only when
    // neither sets it.
    if (zone.gen[g]) return *zone.gen[g];
    if (global && global->gen[g]) return *global->gen[g];
    return fallback;
}

// Inclusive bounds; after Intersect, low can exceed high, which means the range is empty.
struct Range {
    int low, high;
};

// For example, {0,40} with {60,127} gives {60,40}; AnyIn then loops zero times, so such a zone is
// dropped.
Range Intersect(Range a, Range b) {
    return {std::max(a.low, b.low), std::min(a.high, b.high)};
}

Range KeysOf(const Zone& zone, const std::optional<Zone>& global) {
    Range r{zone.key_low, zone.key_high};
    return global ? Intersect(r, {global->key_low, global->key_high}) : r;
}

Range VelocitiesOf(const Zone& zone, const std::optional<Zone>& global) {
    Range r{zone.vel_low, zone.vel_high};
    return global ? Intersect(r, {global->vel_low, global->vel_high}) : r;
}

// The loop is clamped to 0..127 so the bitset is never tested out of range.
bool AnyIn(const std::bitset<128>& used, Range r) {
    for (int i = std::max(r.low, 0); i <= std::min(r.high, 127); ++i)
        if (used.test(static_cast<std::size_t>(i))) return true;
    return false;
}

// Builds the cut font, sharing each sample window among the zones that play it.
class Cutter {
  public:
    // Only a reference is kept, so the font must outlive the Cutter.
    explicit Cutter(const SoundFont& font) : font_(font) {}

    CutPreset Cut(const Preset& preset, const PresetUse& use, int bank, int program) {
        CutPreset cut{bank, program, {}};
        for (const Zone& pz : preset.zones) {
            // The preset zone's instrument generator picks the instrument by index.
            const Instrument& inst =
                font_.instruments[static_cast<std::uint16_t>(*pz.gen[kInstrument])];
            const Range pkeys = KeysOf(pz, preset.global);
            const Range pvels = VelocitiesOf(pz, preset.global);
            for (const Zone& iz : inst.zones) {
                // A note must fall in the preset zone's range and in the instrument zone's range,
                // each first narrowed by its own global zone.
                const Range keys = Intersect(pkeys, KeysOf(iz, inst.global));
                const Range vels = Intersect(pvels, VelocitiesOf(iz, inst.global));
                // Keys and velocities are tested separately, so a zone is kept when some played
                // key and some played velocity fall in it, even if they never came from the same
                // note.
                if (!AnyIn(use.keys, keys) || !AnyIn(use.velocities, vels)) continue;
                const SampleHeader& s =
                    font_.samples[static_cast<std::uint16_t>(*iz.gen[kSampleId])];
                if (s.type & 0x8000) continue;  // a sample in ROM the file does not hold
                const int sample = SampleIndex(s, iz, inst.global);
                // -1 means the window came out empty or outside the PCM; the zone is dropped and
                // the preset keeps its other zones.
                if (sample < 0) continue;
                cut.zones.push_back(Combine(preset, pz, inst, iz, s, keys, vels, sample));
            }
        }
        // The result may have no zones; CutSoundFont leaves such presets out.
        return cut;
    }

    // Moves the shared samples and PCM out, leaving the Cutter empty. The sample indices stored in
    // zones are positions in this samples vector.
    CutFont Finish(std::vector<CutPreset> presets) {
        CutFont out;
        out.presets = std::move(presets);
        out.samples = std::move(samples_);
        out.pcm = std::move(pcm_);
        return out;
    }

  private:
    CutZone Combine(const Preset& preset, const Zone& pz, const Instrument& inst, const Zone& iz,
                    const SampleHeader& s, Range keys, Range vels, int sample) {
        std::vector<int> v(kZoneFieldCount, 0);
        v[kZoneKeyLow] = keys.low;
        v[kZoneKeyHigh] = keys.high;
        v[kZoneVelLow] = vels.low;
        v[kZoneVelHigh] = vels.high;
        v[kZoneSample] = sample;
        // -1 stands for an unset root key generator. The generator is taken only within 0..127,
        // else the sample header's root key when it is at most 127, else 60.
        const int root = Value(iz, inst.global, kRootKey, -1);
        v[kZoneRootKey] = root >= 0 && root <= 127 ? root : (s.root_key <= 127 ? s.root_key : 60);
        auto both = [&](Generator g) {
            return Value(iz, inst.global, g, 0) + Value(pz, preset.global, g, 0);
        };
        // Not clamped. For example, coarse 1 on the instrument and 1 on the preset give 200; fine
        // -10 and 5 give -5; a correction of 3 makes 198 cents.
        v[kZoneTune] = both(kCoarseTune) * 100 + both(kFineTune) + s.correction;
        for (const FieldRule& rule : kRules) {
            // With nothing set, the filter cutoff rule takes 13500, adds a preset value of 0, and
            // stays at 13500 after clamping.
            int value = Value(iz, inst.global, rule.generator, rule.fallback);
            if (rule.preset_adds) value += Value(pz, preset.global, rule.generator, 0);
            v[rule.field] = std::clamp(value, rule.low, rule.high);
        }
        return {std::move(v)};
    }

    // The sample window the zone plays, its addresses moved by the zone's offsets;
    // -1 when they leave it empty or outside the sample data. A sample that loops
    // until its sound has faded is never played past its loop's end, and is cut there.
    int SampleIndex(const SampleHeader& s, const Zone& iz, const std::optional<Zone>& global) {
        // Each coarse step is 32768 frames. The sum is built in long long so that large coarse
        // values cannot overflow int.
        auto offset = [&](Generator fine, Generator coarse) {
            return static_cast<long long>(Value(iz, global, fine, 0)) +
                   32768LL * Value(iz, global, coarse, 0);
        };
        // For example, a start of 1000 with a fine offset of 10 and a coarse offset of 1 becomes
        // 1000 + 10 + 32768 = 33778.
        const long long start = s.start + offset(kStartOffset, kStartCoarseOffset);
        long long end = s.end + offset(kEndOffset, kEndCoarseOffset);
        long long loop_start = s.loop_start + offset(kLoopStartOffset, kLoopStartCoarseOffset);
        long long loop_end = s.loop_end + offset(kLoopEndOffset, kLoopEndCoarseOffset);
        // The PCM holds 16-bit frames of two bytes each, so the frame count is half the byte
        // count.
        const long long frames_in_font = static_cast<long long>(font_.pcm.size() / 2);
        if (start < 0 || end > frames_in_font || end <= start) return -1;
        // Loop points are clamped into the window and then made relative to its start. With start
        // 1000 and end 5000, a loop of 900..6000 becomes 0..4000.
        loop_start = std::clamp(loop_start, start, end) - start;
        loop_end = std::clamp(loop_end, start, end) - start;
        if (loop_end < loop_start) loop_end = loop_start;
        // A zero-length loop leaves the end where it was. Otherwise, a loop ending at relative
        // frame 3000 makes the window start + 3000.
        if (Value(iz, global, kSampleModes, 0) == 1 && loop_end > loop_start)
            end = start + loop_end;
        // The key holds the rate and the already-adjusted addresses, so zones of any preset that
        // play an identical window share one CutSample and one copy of its PCM.
        const auto key = std::make_tuple(start, end, loop_start, loop_end, s.rate);
        const auto known = windows_.find(key);
        if (known != windows_.end()) return known->second;
        // The offset is in frames into the shared buffer, so windows lie back to back in the order
        // they were first met.
        CutSample cut{
            static_cast<std::uint32_t>(pcm_.size() / 2), static_cast<std::uint32_t>(end - start),
            static_cast<std::uint32_t>(loop_start), static_cast<std::uint32_t>(loop_end), s.rate};
        // The byte offset and length are twice the frame values; start and end were bounds-checked
        // against the font's PCM above.
        pcm_.append(font_.pcm.substr(static_cast<std::size_t>(start) * 2,
                                     static_cast<std::size_t>(end - start) * 2));
        samples_.push_back(cut);
        return windows_[key] = static_cast<int>(samples_.size()) - 1;
    }

    const SoundFont& font_;
    std::vector<CutSample> samples_;
    std::string pcm_;
    // Maps a window key to its index in samples_.
    std::map<std::tuple<long long, long long, long long, long long, std::uint32_t>, int> windows_;
};

// Writes the least significant byte first.
void AppendLe32(std::string* out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

}  // namespace

// An exact match is tried first. A percussion bank then falls back to program 0 of that bank, and
// any other bank falls back to bank 0 with the same program; for example, bank 8 program 25 falls
// back to bank 0 program 25.
const Preset* FindPreset(const SoundFont& font, int bank, int program) {
    auto find = [&](int b, int p) -> const Preset* {
        for (const Preset& preset : font.presets)
            if (preset.bank == b && preset.program == p) return &preset;
        return nullptr;
    };
    if (const Preset* exact = find(bank, program)) return exact;
    // Returns nullptr when the kit's program 0 is missing too.
    if (bank == kPercussionBank) return find(kPercussionBank, 0);
    return find(0, program);
}

CutFont CutSoundFont(const SoundFont& font, const MusicUse& use) {
    Cutter cutter(font);
    std::vector<CutPreset> presets;
    for (const auto& [which, used] : use) {
        // The cut preset keeps the bank and program the music asked for, not the numbers of the
        // preset found through fallback, so the player finds it under those.
        const Preset* preset = FindPreset(font, which.first, which.second);
        if (preset == nullptr) continue;
        CutPreset cut = cutter.Cut(*preset, used, which.first, which.second);
        // Presets with no reachable zone are left out of the file.
        if (!cut.zones.empty()) presets.push_back(std::move(cut));
    }
    return cutter.Finish(std::move(presets));
}

std::string WriteCutFont(const CutFont& cut) {
    std::string json = "{\"presets\":[";
    for (const CutPreset& p : cut.presets) {
        // A comma goes before every element but the first, which is recognised by comparing its
        // address with data().
        if (&p != cut.presets.data()) json += ',';
        json += "{\"bank\":" + std::to_string(p.bank) +
                ",\"program\":" + std::to_string(p.program) + ",\"zones\":[";
        for (const CutZone& z : p.zones) {
            if (&z != p.zones.data()) json += ',';
            json += '[';
            for (std::size_t i = 0; i < z.values.size(); ++i)
                json += (i ? "," : "") + std::to_string(z.values[i]);
            json += ']';
        }
        json += "]}";
    }
    json += "],\"samples\":[";
    for (const CutSample& s : cut.samples) {
        if (&s != cut.samples.data()) json += ',';
        json += '[' + std::to_string(s.offset) + ',' + std::to_string(s.frames) + ',' +
                std::to_string(s.loop_start) + ',' + std::to_string(s.loop_end) + ',' +
                std::to_string(s.rate) + ']';
    }
    json += "]}";
    // The magic text comes first, then the JSON's byte length, least significant byte first.
    std::string out = "QSF1";
    AppendLe32(&out, static_cast<std::uint32_t>(json.size()));
    out += json;
    // Pads to an even offset so the 16-bit PCM starts aligned. For example, 4 + 4 + 101 bytes of
    // JSON make 109, which one zero byte raises to 110.
    if (out.size() % 2) out += '\0';
    return out + cut.pcm;
}

}  // namespace quom::web
