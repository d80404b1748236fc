/*
 * Judges whether a chosen player can play a sound file, from its bytes alone, and returns the
 * first problem found as an English phrase, or an empty text. Each entry point wraps either a file
 * or a block of memory as WaveBytes; for a file, FileBytes serves reads from a sliding buffer.
 * Wave sounds go to FindWaveSamples and JudgeWaveFormat and their faults are put into words. MIDI
 * files are checked here: first the header, then each track chunk in turn, whose events a Cursor
 * walks within the chunk's end.
 */
#include "compiler/sound_check.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "editor/page/wave_format.h"
#include "tools/package/source_file.h"

namespace quom {

namespace fs = std::filesystem;

namespace {

// The bytes of a sound file, read where they are asked for.
using Bytes = WaveBytes;

// Wraps the view's bytes without checking them, so the caller's text must outlive the returned
// memory.
WaveMemory MemoryBytes(std::string_view bytes) {
    return WaveMemory({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

// A plain file, read through a window of 64 KiB: a MIDI file is read a byte at a time.
class FileBytes final : public Bytes {
  public:
    bool Open(const fs::path& path, std::string* error) {
        if (!file_.Open(path, {}, {}, error)) return false;
        size_ = file_.Size();
        return true;
    }
    std::uint64_t Size() const override { return size_; }
    // Serves a read from the buffered window when it fits there, else refills it from position;
    // for example, in a file of 100000 bytes a read of 4 bytes at 90000 loads the 10000 bytes from
    // 90000 to the end.
    bool ReadAt(std::uint64_t position, std::uint8_t* out, std::size_t size) override {
        // Written as size > size_ - position so that position + size can never overflow; a read
        // reaching past the end fails.
        if (position > size_ || size > size_ - position) return false;
        if (position < window_at_ || position + size > window_at_ + window_.size()) {
            // The window is at least as big as the request and at least kWindow, but never runs
            // past the file's end.
            window_.resize(static_cast<std::size_t>(
                std::min<std::uint64_t>(std::max(size, kWindow), size_ - position)));
            window_at_ = position;
            // On a failed seek or fill the window is emptied, so it covers no position and the
            // next read loads it again.
            if (!file_.Seek(position) || !Fill()) {
                window_.clear();
                return false;
            }
        }
        std::memcpy(out, window_.data() + (position - window_at_), size);
        return true;
    }

  private:
    static constexpr std::size_t kWindow = 64 * 1024;
    // Loops because a read may return fewer bytes than asked for; zero or a negative count (end or
    // error) fails the whole fill.
    bool Fill() {
        for (std::size_t done = 0; done < window_.size();) {
            const long n = file_.Read(window_.data() + done, window_.size() - done);
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    tovo_pack::SourceFile file_;
    std::uint64_t size_ = 0;
    std::vector<std::uint8_t> window_;
    std::uint64_t window_at_ = 0;
};

// MIDI stores its numbers big-endian: the bytes 00 00 00 06 give 6.
std::uint32_t Be32(const std::uint8_t* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}
std::uint16_t Be16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

// digits is the least width, padded with zeros: Hex(1, 4) gives "0x0001".
std::string Hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

// ---- Wave sounds ----

std::string FormatProblem(const WaveFormat& f, SoundPlayer player) {
    // The Windows player is judged by the PlaySound rules, Linux and Web both by the Pcm rules.
    const bool windows = player == SoundPlayer::Windows;
    switch (JudgeWaveFormat(f, windows ? WavePlayer::PlaySound : WavePlayer::Pcm)) {
        case WaveFormatFault::None:
            return {};
        case WaveFormatFault::Extensible:
            return "its samples are in the extensible wave format; the Windows player plays "
                   "plain PCM only";
        case WaveFormatFault::Compressed:
            return "its samples are compressed (format " + Hex(f.tag, 4) +
                   (windows ? "); the Windows player plays PCM only" : "), not PCM");
        case WaveFormatFault::Channels:
            return "it has " + std::to_string(f.channels) + " channels; the " +
                   (windows ? "Windows player plays mono or stereo" : "player plays 1 to 8");
        case WaveFormatFault::Bits:
            return "it has " + std::to_string(f.bits) + " bits a sample; the " +
                   (windows ? "Windows player plays 8 or 16" : "player plays 8, 16, 24 or 32");
        case WaveFormatFault::NoRate:
            return "it gives no sample rate";
    }
    return {};
}

std::string JudgeWave(Bytes& bytes, SoundPlayer player) {
    WaveLayout layout;
    // Only for the Windows player is the search for samples told kPlaySoundChunks; the other
    // players pass 0.
    const int chunks = player == SoundPlayer::Windows ? kPlaySoundChunks : 0;
    switch (FindWaveSamples(bytes, &layout, chunks)) {
        case WaveFault::None:
            return FormatProblem(layout.format, player);
        case WaveFault::NotWave:
            return "it is no wave sound (no RIFF/WAVE header)";
        case WaveFault::Unreadable:
            return "it cannot be read";
        case WaveFault::ShortFormat:
            return "its format chunk is too short";
        case WaveFault::DataBeforeFormat:
            return "its samples come before their format";
        case WaveFault::NoData:
            return "it has no samples (no data chunk)";
        case WaveFault::NoFormat:
            return "it has no format chunk";
        case WaveFault::TooManyChunks:
            return "its samples do not come among its first " + std::to_string(kPlaySoundChunks) +
                   " chunks, where the Windows player looks for them";
    }
    return {};
}

// ---- MIDI files ----

// FluidSynth keeps this many tracks of a file.
constexpr unsigned kSynthTracks = 128;

// Reads a file's bytes in order, within the end it is given.
class Cursor {
  public:
    // Each read takes its own end, so one cursor can be held to the file's end while it reads
    // chunk headers and to a track's end while it reads events.
    Cursor(Bytes& bytes, std::uint64_t at) : bytes_(bytes), at_(at) {}
    std::uint64_t At() const { return at_; }
    void MoveTo(std::uint64_t at) { at_ = at; }
    bool Take(std::uint8_t* out, std::size_t size, std::uint64_t end) {
        // The same overflow-safe bound as FileBytes::ReadAt; on failure the position does not
        // move.
        if (at_ > end || size > end - at_ || !bytes_.ReadAt(at_, out, size)) return false;
        at_ += size;
        return true;
    }
    bool Skip(std::uint64_t size, std::uint64_t end) {
        if (at_ > end || size > end - at_) return false;
        at_ += size;
        return true;
    }
    // A variable-length number: seven bits a byte, at most four bytes.
    bool Number(std::uint32_t* value, std::uint64_t end) {
        *value = 0;
        // The top bit of each byte says another follows: 0x81 0x00 gives (1 << 7) | 0 = 128, and a
        // number that would need a fifth byte fails.
        for (int i = 0; i < 4; ++i) {
            std::uint8_t byte;
            if (!Take(&byte, 1, end)) return false;
            *value = (*value << 7) | (byte & 0x7F);
            if ((byte & 0x80) == 0) return true;
        }
        return false;
    }

  private:
    Bytes& bytes_;
    std::uint64_t at_;
};

// The length FluidSynth takes a meta event of type to have; -1 for any length.
int MetaLength(std::uint8_t type) {
    switch (type) {
        case 0x2F:  // end of track
            return 0;
        case 0x51:  // tempo
            return 3;
        case 0x54:  // SMPTE offset
            return 5;
        case 0x58:  // time signature
            return 4;
        case 0x59:  // key signature
            return 2;
        default:
            return -1;
    }
}

// Why the events of the track from the cursor to end cannot be played; empty when
// they can. synth: FluidSynth's rule.
std::string JudgeTrack(Cursor& c, std::uint64_t end, bool synth) {
    // Walks the events one by one (time, status, then data) and returns at the first that cannot
    // be played or that runs past end.
    const std::string cut = "an event runs past the end of the track";
    // Zero means none; meta and system exclusive events clear it, so a data byte right after them
    // is refused.
    std::uint8_t running = 0;  // the channel status that runs on
    while (c.At() < end) {
        std::uint32_t delta, length;
        if (!c.Number(&delta, end)) return "an event's time is damaged or cut off";
        std::uint8_t status;
        if (!c.Take(&status, 1, end)) return cut;
        if (status < 0x80) {
            if (running == 0)
                return "an event has no status byte, and no channel status runs on before it";
            // Running status: the byte just taken is data, so the cursor steps back and the last
            // channel status is used again.
            c.MoveTo(c.At() - 1);  // the byte is the event's first data byte
            status = running;
        }
        if (status == 0xFF) {
            running = 0;
            std::uint8_t type;
            // The meta event's type, length and data are all stepped over before its length is
            // judged.
            if (!c.Take(&type, 1, end) || !c.Number(&length, end) || !c.Skip(length, end))
                return cut;
            const int wanted = MetaLength(type);
            // Only FluidSynth's rule fixes lengths, and only for the types MetaLength knows; the
            // Windows player takes any.
            if (synth && wanted >= 0 && length != static_cast<std::uint32_t>(wanted))
                return "its meta event " + Hex(type, 2) + " is " + std::to_string(length) +
                       " bytes long instead of " + std::to_string(wanted);
            // The events after an end of track inside the chunk are never checked, because
            // JudgeMidi moves on to the chunk's end.
            if (type == 0x2F) return {};  // the end of the track: the rest is not read
        } else if (status == 0xF0 || (status == 0xF7 && !synth)) {
            running = 0;
            if (!c.Number(&length, end) || !c.Skip(length, end)) return cut;
        } else if (status == 0xF7) {
            return "it holds an escape event (0xF7), which the synthesizer does not play";
        } else if (status > 0xF0) {
            return "it holds a system message (" + Hex(status, 2) + "), which no MIDI file holds";
        } else {
            running = status;
            // Program change (0xC0) and channel pressure (0xD0) carry one data byte, every other
            // channel message two; the data bytes are skipped unread.
            const bool one = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0;
            if (!c.Skip(one ? 1 : 2, end)) return cut;
        }
    }
    return {};
}

// The header is "MThd", a 4-byte length, then format, track count and division as 16-bit numbers:
// 14 bytes in all.
std::string JudgeMidi(Bytes& bytes, SoundPlayer player) {
    const bool synth = player != SoundPlayer::Windows;
    const std::uint64_t size = bytes.Size();
    std::uint8_t h[14];
    // The first four bytes are read alone so that a short file of another kind is called no MIDI
    // file rather than a cut-off header.
    if (!bytes.ReadAt(0, h, 4) || std::memcmp(h, "MThd", 4) != 0)
        return "it is no MIDI file (no MThd header)";
    if (!bytes.ReadAt(0, h, sizeof h)) return "it ends inside its header";
    const std::uint32_t length = Be32(h + 4);
    const unsigned format = Be16(h + 8), tracks = Be16(h + 10), division = Be16(h + 12);
    if (length != 6)
        return "its header says it is " + std::to_string(length) +
               " bytes long; a MIDI header is 6";
    const unsigned last_format = synth ? 2 : 1;
    if (format > last_format)
        return "it is of MIDI format " + std::to_string(format) + "; the player plays formats 0 " +
               (synth ? "to 2" : "and 1");
    if (tracks == 0) return "it holds no tracks";
    if (synth && tracks > kSynthTracks)
        return "it has " + std::to_string(tracks) + " tracks; the synthesizer plays at most " +
               std::to_string(kSynthTracks);
    // With the top bit set, time is in SMPTE frames, which only the Windows player accepts; a zero
    // division is refused only when time is in ticks.
    if (division & 0x8000) {
        if (synth)
            return "its time is counted in SMPTE frames, which the synthesizer does not play";
    } else if (division == 0) {
        return "its header gives no ticks a quarter note";
    }
    // The tracks start right after the 14 bytes, which holds because the header length was checked
    // to be 6.
    Cursor c(bytes, sizeof h);
    for (unsigned track = 1; track <= tracks; ++track) {
        const std::string which = std::to_string(track) + " of " + std::to_string(tracks);
        std::uint64_t end = 0;
        // Chunks of other kinds before a track are passed over.
        for (;;) {
            std::uint8_t header[8];
            if (!c.Take(header, sizeof header, size)) return "it ends before track " + which;
            // A chunk name holding a byte of 0x80 or more is taken for damage, not for an unknown
            // kind of chunk.
            if (std::any_of(header, header + 4, [](std::uint8_t b) { return b >= 0x80; }))
                return "it is damaged: a chunk before track " + which + " has no name";
            const std::uint32_t chunk = Be32(header + 4);
            if (std::memcmp(header, "MTrk", 4) == 0) {
                // The track ends its length after its 8-byte header: a track of length 20 whose
                // header ends at 22 ends at 42.
                end = c.At() + chunk;
                if (end > size)
                    return "track " + which + " is cut off: the file ends " +
                           std::to_string(end - size) + " bytes before it does";
                break;
            }
            if (!c.Skip(chunk, size)) return "it ends inside a chunk before track " + which;
        }
        if (std::string problem = JudgeTrack(c, end, synth); !problem.empty())
            return "track " + which + ": " + problem;
        // Jumps to the chunk's end whether or not the events stopped early at an end of track.
        c.MoveTo(end);
    }
    return {};
}

// The error text from opening is dropped; any failure to open reads as "it cannot be read".
template <typename Judge>
std::string JudgeFile(const fs::path& path, SoundPlayer player, Judge judge) {
    FileBytes bytes;
    std::string error;
    if (!bytes.Open(path, &error)) return "it cannot be read";
    return judge(bytes, player);
}

}  // namespace

std::string WaveProblem(const fs::path& path, SoundPlayer player) {
    return JudgeFile(path, player, JudgeWave);
}

std::string MidiProblem(const fs::path& path, SoundPlayer player) {
    return JudgeFile(path, player, JudgeMidi);
}

// The same judges as for files, reading the bytes in place.
std::string WaveProblemOf(std::string_view bytes, SoundPlayer player) {
    WaveMemory memory = MemoryBytes(bytes);
    return JudgeWave(memory, player);
}

std::string MidiProblemOf(std::string_view bytes, SoundPlayer player) {
    WaveMemory memory = MemoryBytes(bytes);
    return JudgeMidi(memory, player);
}

}  // namespace quom
