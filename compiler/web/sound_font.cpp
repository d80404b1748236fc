/*
 * Reads a SoundFont 2 file into a SoundFont whose pcm is a view into the caller's bytes.
 * ReadSoundFont splits the RIFF form and its sdta and pdta lists into chunks and requires all
 * seven hydra tables. ReadHydra then reads sample headers, then instruments, then presets, so each
 * zone's sample or instrument index is checked against entries already read. Every false return
 * leaves font reset to empty, with a reason in error.
 */
#include "compiler/web/sound_font.h"

#include <cstring>

namespace quom::web {

namespace {

// Little-endian value of size bytes starting at at: bytes 34 12 with size 2 give 0x1234.
std::uint32_t Le(std::string_view bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// The 20-byte name field up to its first NUL, or all 20 bytes when it has none.
std::string Name(std::string_view record) {
    const std::string_view field = record.substr(0, 20);
    return std::string(field.substr(0, std::min(field.find('\0'), field.size())));
}

// The chunks of a LIST (or of the RIFF form) by their names; a chunk running past its
// parent is bad data.
struct Chunks {
    std::vector<std::pair<std::string_view, std::string_view>> list;
    std::string_view Find(std::string_view id) const {
        for (const auto& [name, body] : list)
            if (name == id) return body;
        return {};
    }
    bool Has(std::string_view id) const {
        for (const auto& [name, body] : list)
            if (name == id) return true;
        return false;
    }
};

// Each chunk is a 4-byte id, a 4-byte size and a body padded to even length: a chunk of size 5 at
// 0 puts the next at 14. Fewer than 8 trailing bytes are ignored, and an empty input gives no
// chunks.
bool ReadChunks(std::string_view bytes, Chunks* chunks) {
    std::size_t at = 0;
    while (bytes.size() - at >= 8) {
        const std::uint32_t size = Le(bytes, at + 4, 4);
        // Compared by subtraction so a huge size cannot overflow at + 8 + size.
        if (size > bytes.size() - at - 8) return false;
        chunks->list.push_back({bytes.substr(at, 4), bytes.substr(at + 8, size)});
        at += 8 + size + (size & 1);
        // A missing pad byte after the last chunk is tolerated.
        if (at > bytes.size()) at = bytes.size();
    }
    return true;
}

// The body of the LIST chunk of type kind among chunks.
std::string_view List(const Chunks& chunks, std::string_view kind) {
    for (const auto& [name, body] : chunks.list)
        if (name == "LIST" && body.size() >= 4 && body.substr(0, 4) == kind) return body.substr(4);
    return {};
}

// The hydra's tables, each a run of fixed-size records with a terminal one at its end.
struct Hydra {
    std::string_view phdr, pbag, pgen, inst, ibag, igen, shdr;
};

std::size_t Records(std::string_view table, std::size_t size) {
    return table.size() / size;
}

// The zones of the bags [first, last) of a bag table and the generator table they
// index; terminal is the generator that ends a zone of its own (instrument, sample).
bool ReadZones(std::string_view bags, std::string_view gens, std::size_t first, std::size_t last,
               Generator terminal, std::size_t targets, std::optional<Zone>* global,
               std::vector<Zone>* zones) {
    const std::size_t bag_count = Records(bags, 4), gen_count = Records(gens, 4);
    // Bag last must exist too, since it gives where the zone before it ends.
    if (first > last || last >= bag_count) return false;
    for (std::size_t bag = first; bag < last; ++bag) {
        // Bag records are 4 bytes, the first 2 giving the zone's first generator; the next bag's
        // gives its end.
        const std::size_t from = Le(bags, bag * 4, 2), to = Le(bags, bag * 4 + 4, 2);
        if (from > to || to > gen_count) return false;
        Zone zone;
        bool ended = false;
        for (std::size_t g = from; g < to && !ended; ++g) {
            const std::uint32_t oper = Le(gens, g * 4, 2);
            const std::uint8_t low = static_cast<std::uint8_t>(gens[g * 4 + 2]);
            const std::uint8_t high = static_cast<std::uint8_t>(gens[g * 4 + 3]);
            if (oper == kKeyRange) {
                zone.key_low = low;
                zone.key_high = high;
            } else if (oper == kVelRange) {
                zone.vel_low = low;
                zone.vel_high = high;
            } else if (oper < kGeneratorCount) {
                // Ranges keep their two bytes; other generators keep a signed 16-bit amount, and
                // numbers at or past kGeneratorCount are dropped.
                zone.gen[oper] = static_cast<std::int16_t>(Le(gens, g * 4 + 2, 2));
            }
            ended = oper == static_cast<std::uint32_t>(terminal);
        }
        if (ended) {
            // The terminal's amount must index an entry already read: a sample id of 3 fails when
            // there are 3 samples.
            if (static_cast<std::uint16_t>(*zone.gen[terminal]) >= targets) return false;
            zones->push_back(zone);
        } else if (bag == first) {
            *global = zone;  // a first zone without its terminal generator holds for all
        }
    }
    return true;
}

bool ReadHydra(const Hydra& h, std::string_view pcm, SoundFont* font) {
    const std::size_t sample_frames = pcm.size() / 2;
    // i + 1 < count skips the terminal record; each sample header is 46 bytes.
    for (std::size_t i = 0; i + 1 < Records(h.shdr, 46); ++i) {
        const std::string_view r = h.shdr.substr(i * 46, 46);
        SampleHeader s{Name(r),
                       Le(r, 20, 4),
                       Le(r, 24, 4),
                       Le(r, 28, 4),
                       Le(r, 32, 4),
                       Le(r, 36, 4),
                       static_cast<std::uint8_t>(r[40]),
                       static_cast<std::int8_t>(r[41]),
                       static_cast<std::uint16_t>(Le(r, 44, 2))};
        // Start and end count 16-bit frames, so a pcm of 200 bytes allows an end of up to 100.
        if (s.start > s.end || s.end > sample_frames) return false;
        font->samples.push_back(std::move(s));
    }
    const std::size_t instruments = Records(h.inst, 22);
    for (std::size_t i = 0; i + 1 < instruments; ++i) {
        Instrument inst{Name(h.inst.substr(i * 22, 22)), {}, {}};
        // An instrument's bags run from its own bag index to the next record's, 22 bytes on.
        if (!ReadZones(h.ibag, h.igen, Le(h.inst, i * 22 + 20, 2), Le(h.inst, i * 22 + 42, 2),
                       kSampleId, font->samples.size(), &inst.global, &inst.zones))
            return false;
        font->instruments.push_back(std::move(inst));
    }
    const std::size_t presets = Records(h.phdr, 38);
    for (std::size_t i = 0; i + 1 < presets; ++i) {
        const std::string_view r = h.phdr.substr(i * 38, 38);
        Preset preset{
            Name(r), static_cast<int>(Le(r, 20, 2)), static_cast<int>(Le(r, 22, 2)), {}, {}};
        // The same holds for presets: the bag index is at offset 24, and the next one is 38 bytes
        // on.
        if (!ReadZones(h.pbag, h.pgen, Le(r, 24, 2), Le(h.phdr, i * 38 + 38 + 24, 2), kInstrument,
                       font->instruments.size(), &preset.global, &preset.zones))
            return false;
        font->presets.push_back(std::move(preset));
    }
    return true;
}

}  // namespace

bool ReadSoundFont(std::string_view bytes, SoundFont* font, std::string* error) {
    *font = {};
    Chunks riff, form;
    if (!ReadChunks(bytes, &riff) || riff.list.empty() || riff.list[0].first != "RIFF" ||
        riff.list[0].second.substr(0, 4) != "sfbk" ||
        !ReadChunks(riff.list[0].second.substr(4), &form)) {
        *error = "is not a SoundFont 2 file";
        return false;
    }
    Chunks sdta, pdta;
    // An absent list gives an empty view, which reads as no chunks; missing tables are then caught
    // below.
    if (!ReadChunks(List(form, "sdta"), &sdta) || !ReadChunks(List(form, "pdta"), &pdta)) {
        *error = "is damaged: a chunk runs past its end";
        return false;
    }
    for (const char* id : {"phdr", "pbag", "pgen", "inst", "ibag", "igen", "shdr"}) {
        if (!pdta.Has(id)) {
            *error = std::string("has no ") + id + " table";
            return false;
        }
    }
    // Without smpl, pcm is empty and any sample with a nonzero end fails in ReadHydra.
    font->pcm = sdta.Find("smpl");
    const Hydra hydra{pdta.Find("phdr"), pdta.Find("pbag"), pdta.Find("pgen"), pdta.Find("inst"),
                      pdta.Find("ibag"), pdta.Find("igen"), pdta.Find("shdr")};
    if (!ReadHydra(hydra, font->pcm, font)) {
        *font = {};
        *error = "is damaged: an index or sample lies outside its table";
        return false;
    }
    return true;
}

}  // namespace quom::web
