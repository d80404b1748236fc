/*
 * Turns a standard MIDI file into an Ogg Vorbis stream. RenderMidi checks the header and builds a
 * FluidSynth synthesizer with the first sound font from kSoundFonts that loads. It starts the
 * player on the file held in memory, then renders blocks of stereo float samples and hands each
 * block to VorbisStream, which encodes it and collects the finished Ogg pages. Synth and
 * VorbisStream free their library state in their destructors, so every early return with an error
 * message releases what was built.
 */
#include "midi_audio.h"

#include <fluidsynth.h>
#include <vorbis/vorbisenc.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace quom::web {

namespace {

// The player's sound fonts, in its order of preference.
constexpr const char* kSoundFonts[] = {"/usr/share/sounds/sf2/default-GM.sf2",
                                       "/usr/share/sounds/sf2/TimGM6mb.sf2"};

// The rate serves both the synthesizer and the encoder, so samples are encoded at the rate they
// were made.
constexpr int kSampleRate = 44100;
constexpr int kChannels = 2;
// Vorbis quality from -0.1 to 1.0; 0.1 is about 80 kbit/s for stereo music, ample
// for a General MIDI sound font.
constexpr float kVorbisQuality = 0.1f;
// Frames rendered and encoded per step; the output length is always a whole number of these
// blocks.
constexpr int kBlockFrames = 1024;
// The notes' release after the last event, so the music does not end clipped.
constexpr int kTailSeconds = 1;

// Owns the synthesizer and the MIDI player for one rendering.
struct Synth {
    fluid_settings_t* settings = new_fluid_settings();
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;
    // Freed in reverse order of creation: the player uses the synth, and the synth uses the
    // settings.
    ~Synth() {
        if (player != nullptr) delete_fluid_player(player);
        if (synth != nullptr) delete_fluid_synth(synth);
        if (settings != nullptr) delete_fluid_settings(settings);
    }
};

// Owns the encoder; Add takes planar float samples, Finish flushes and returns the
// stream.
class VorbisStream {
  public:
    VorbisStream() {
        vorbis_info_init(&info_);
        // When the encoder rejects the settings, only info_ has been initialised, and the
        // destructor clears only that.
        ok_ = vorbis_encode_init_vbr(&info_, kChannels, kSampleRate, kVorbisQuality) == 0;
        if (!ok_) return;
        vorbis_comment_init(&comment_);
        vorbis_analysis_init(&dsp_, &info_);
        vorbis_block_init(&dsp_, &block_);
        ogg_stream_init(&stream_, 1);
        ogg_packet header, comments, codebooks;
        vorbis_analysis_headerout(&dsp_, &comment_, &header, &comments, &codebooks);
        ogg_stream_packetin(&stream_, &header);
        ogg_stream_packetin(&stream_, &comments);
        ogg_stream_packetin(&stream_, &codebooks);
        ogg_page page;
        while (ogg_stream_flush(&stream_, &page) != 0) Append(page);
    }
    ~VorbisStream() {
        if (!ok_) {
            vorbis_info_clear(&info_);
            return;
        }
        ogg_stream_clear(&stream_);
        vorbis_block_clear(&block_);
        vorbis_dsp_clear(&dsp_);
        vorbis_comment_clear(&comment_);
        vorbis_info_clear(&info_);
    }
    VorbisStream(const VorbisStream&) = delete;
    VorbisStream& operator=(const VorbisStream&) = delete;

    bool ok() const { return ok_; }

    // left and right must each hold frames samples; they are copied into the encoder's planar
    // buffer, one array per channel.
    void Add(const float* left, const float* right, int frames) {
        float** buffer = vorbis_analysis_buffer(&dsp_, frames);
        std::copy(left, left + frames, buffer[0]);
        std::copy(right, right + frames, buffer[1]);
        vorbis_analysis_wrote(&dsp_, frames);
        Drain();
    }

    std::string Finish() {
        // Writing zero frames marks the end of the stream, so the drain then emits the last blocks
        // and the final page. bytes_ is moved out, so Finish is meant to be called once.
        vorbis_analysis_wrote(&dsp_, 0);
        Drain();
        return std::move(bytes_);
    }

  private:
    void Drain() {
        // Each block the analysis has ready is encoded and its packets are queued, and every page
        // they fill is appended.
        while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
            vorbis_analysis(&block_, nullptr);
            vorbis_bitrate_addblock(&block_);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp_, &packet) != 0) {
                ogg_stream_packetin(&stream_, &packet);
                ogg_page page;
                while (ogg_stream_pageout(&stream_, &page) != 0) Append(page);
            }
        }
    }
    void Append(const ogg_page& page) {
        bytes_.append(reinterpret_cast<const char*>(page.header), page.header_len);
        bytes_.append(reinterpret_cast<const char*>(page.body), page.body_len);
    }

    bool ok_ = false;
    vorbis_info info_{};
    vorbis_comment comment_{};
    vorbis_dsp_state dsp_{};
    vorbis_block block_{};
    ogg_stream_state stream_{};
    std::string bytes_;
};

}  // namespace

MidiAudio RenderMidi(const std::string& midi) {
    // A standard MIDI file opens with its header chunk.
    if (!midi.starts_with("MThd")) return {{}, "is not a MIDI file"};
    // Null callbacks turn FluidSynth's messages off at every level.
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid_set_log_function(level, nullptr, nullptr);
    Synth s;
    if (s.settings == nullptr) return {{}, "no MIDI synthesizer"};
    fluid_settings_setnum(s.settings, "synth.sample-rate", kSampleRate);
    // Time is counted in samples written, not on the clock: rendering runs as fast as
    // it can and the music keeps its tempo.
    fluid_settings_setstr(s.settings, "player.timing-source", "sample");
    fluid_settings_setint(s.settings, "synth.lock-memory", 0);
    s.synth = new_fluid_synth(s.settings);
    if (s.synth == nullptr) return {{}, "no MIDI synthesizer"};
    bool loaded = false;
    // Fonts are tried in kSoundFonts order, and the first existing file that loads is used. The
    // error_code keeps a filesystem failure from throwing.
    for (const char* font : kSoundFonts) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(font, ec) &&
            fluid_synth_sfload(s.synth, font, 1) != FLUID_FAILED) {
            loaded = true;
            break;
        }
    }
    if (!loaded) return {{}, "no General MIDI sound font (timgm6mb-soundfont)"};
    s.player = new_fluid_player(s.synth);
    if (s.player == nullptr ||
        fluid_player_add_mem(s.player, midi.data(), midi.size()) != FLUID_OK ||
        fluid_player_play(s.player) != FLUID_OK) {
        return {{}, "cannot be played as MIDI"};
    }
    VorbisStream vorbis;
    if (!vorbis.ok()) return {{}, "the Vorbis encoder refused its settings"};
    std::vector<float> left(kBlockFrames), right(kBlockFrames);
    // kLongestMidiSeconds of 900 gives at most 900 × 44100 = 39,690,000 frames.
    const long longest = static_cast<long>(kLongestMidiSeconds) * kSampleRate;
    long frames = 0;
    long tail = static_cast<long>(kTailSeconds) * kSampleRate;
    while (frames < longest && tail > 0) {
        // Once the player stops, each further block uses up 1024 frames of the tail. The 44100
        // frames take 44 blocks (43 leave 68), so about 1.02 s of release follows the last event.
        if (fluid_player_get_status(s.player) != FLUID_PLAYER_PLAYING) tail -= kBlockFrames;
        if (fluid_synth_write_float(s.synth, kBlockFrames, left.data(), 0, 1, right.data(), 0, 1) !=
            FLUID_OK) {
            return {{}, "the synthesizer failed"};
        }
        // Each block goes to the encoder as soon as it is rendered, so only one block of samples
        // is held at a time.
        vorbis.Add(left.data(), right.data(), kBlockFrames);
        frames += kBlockFrames;
    }
    // Rendering ends at whichever comes first, the spent tail or the length limit.
    return {vorbis.Finish(), {}};
}

}  // namespace quom::web
