/*
 * Reads a standard MIDI file's tracks and records, for each (bank, program) preset, the keys and
 * velocities its notes use. AddMusicUse checks the header and walks the chunks. ReadTrack pulls
 * each MTrk's channel events, and TrackReader bounds every read to that track. The events of all
 * tracks are merged by tick and replayed through per-channel bank and program state, so a program
 * change on one track affects later notes on another. use is touched only after every track has
 * been read.
 */
#include "compiler/web/midi_use.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace quom::web {

namespace {

// The channel messages that matter for which sounds play, with the time they come at
// and their order within the file, so that tracks can be merged in time order.
struct ChannelEvent {
    std::uint64_t tick;
    // Position in the merged list, set as events are appended in file order.
    std::size_t order;
    std::uint8_t status, data1, data2;
};

std::uint32_t Be(std::string_view bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    // Big-endian: bytes 00 00 00 06 read with size 4 give 6.
    for (int i = 0; i < size; ++i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

// Reads bytes in order within one track; every read past the track's end fails.
struct TrackReader {
    std::string_view bytes;
    std::size_t at, end;

    bool Byte(std::uint8_t* out) {
        if (at >= end) return false;
        *out = static_cast<std::uint8_t>(bytes[at++]);
        return true;
    }
    // A variable-length number, seven bits per byte while the top bit is set: 0x81 0x00 gives 128.
    // A fifth byte fails.
    bool Number(std::uint32_t* value) {
        *value = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t byte;
            if (!Byte(&byte)) return false;
            *value = *value << 7 | (byte & 0x7F);
            if ((byte & 0x80) == 0) return true;
        }
        return false;
    }
    bool Skip(std::uint32_t size) {
        // Compared against the bytes left, so a huge size cannot push at past end.
        if (size > end - at) return false;
        at += size;
        return true;
    }
};

bool ReadTrack(TrackReader r, std::vector<ChannelEvent>* events, std::string* error) {
    std::uint64_t tick = 0;
    std::uint8_t running = 0;
    while (r.at < r.end) {
        std::uint32_t delta, length;
        std::uint8_t status;
        if (!r.Number(&delta) || !r.Byte(&status)) break;
        tick += delta;
        // A data byte in place of a status reuses the last channel status (running status). The
        // reader steps back over it so it is read as data.
        if (status < 0x80) {
            if (running == 0) break;
            --r.at;  // a data byte: the running status's
            status = running;
        }
        // A meta event is a type, a length and data, all skipped; type 0x2F ends the track.
        if (status == 0xFF) {
            std::uint8_t type;
            if (!r.Byte(&type) || !r.Number(&length) || !r.Skip(length)) break;
            running = 0;
            if (type == 0x2F) return true;
        } else if (status >= 0xF0) {
            if (!r.Number(&length) || !r.Skip(length)) break;
            running = 0;
        } else {
            running = status;
            // Program change and channel pressure carry one data byte; the other channel messages
            // carry two.
            const bool one = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0;
            std::uint8_t data1 = 0, data2 = 0;
            if (!r.Byte(&data1) || (!one && !r.Byte(&data2))) break;
            events->push_back({tick, events->size(), status, data1, data2});
        }
    }
    // A read that failed at the track's very end ends the track, and the cut-off event is dropped
    // without an error.
    if (r.at >= r.end) return true;  // a track may end without its end event
    *error = "an event of a track is damaged or cut off";
    return false;
}

}  // namespace

bool AddMusicUse(std::string_view midi, MusicUse* use, std::string* error) {
    // The header chunk needs its 8-byte prefix plus 6 bytes of format, track count and division;
    // the track count is in bytes 10 and 11.
    if (midi.size() < 14 || midi.substr(0, 4) != "MThd" || Be(midi, 4, 4) != 6) {
        *error = "is not a MIDI file";
        return false;
    }
    const std::uint32_t tracks = Be(midi, 10, 2);
    std::vector<ChannelEvent> events;
    std::size_t at = 14;
    for (std::uint32_t track = 0; track < tracks; ++track) {
        // Chunks of other kinds are passed over.
        for (;;) {
            // Each chunk starts with four ID bytes and a big-endian length, 8 bytes in all.
            if (midi.size() - at < 8) {
                *error = "ends before its last track";
                return false;
            }
            const std::uint32_t length = Be(midi, at + 4, 4);
            if (length > midi.size() - at - 8) {
                *error = "has a track cut off";
                return false;
            }
            const bool is_track = midi.substr(at, 4) == "MTrk";
            at += 8;
            if (is_track) {
                if (!ReadTrack({midi, at, at + length}, &events, error)) return false;
                at += length;
                break;
            }
            at += length;
        }
    }
    // A stable sort keeps file order among events at the same tick, with earlier tracks first.
    std::stable_sort(events.begin(), events.end(),
                     [](const ChannelEvent& a, const ChannelEvent& b) { return a.tick < b.tick; });
    int bank[16] = {}, program[16] = {};
    for (const ChannelEvent& e : events) {
        const int channel = e.status & 0x0F;
        switch (e.status & 0xF0) {
            case 0xB0:
                // Controller 0 selects the bank, which holds for the programs that channel plays
                // afterwards.
                if (e.data1 == 0) bank[channel] = e.data2;
                break;
            case 0xC0:
                program[channel] = e.data1;
                break;
            case 0x90: {
                if (e.data2 == 0) break;  // a note off
                // For example, channel 9 on program 0 playing key 36 at velocity 100 sets key bit
                // 36 and velocity bit 100 of preset (128, 0). The masks keep each index below 128.
                const int from = channel == kPercussionChannel ? kPercussionBank : bank[channel];
                PresetUse& preset = (*use)[{from, program[channel]}];
                preset.keys.set(e.data1 & 0x7F);
                preset.velocities.set(e.data2 & 0x7F);
                break;
            }
        }
    }
    return true;
}

}  // namespace quom::web
