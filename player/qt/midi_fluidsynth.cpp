// MIDI music with FluidSynth and a General MIDI sound font. The synthesizer and its
// audio output are made at the first Midi statement, so a page without music never
// opens the sound device. FluidSynth and the many libraries it loads are opened only
// then (dlopen): a package without Midi pages travels without them, and the player
// still starts.
#include <alsa/asoundlib.h>
#include <dlfcn.h>
#include <fluidsynth.h>

#include <string_view>
#include <vector>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "pageview/qt/model_text.h"
#include "player/qt/qt_answer.h"
#include "player/qt/system_devices.h"

namespace quom {

namespace {

// The library by its ABI name: the player's run path finds the copy a package carries
// (the runtime folder's "midi" part), and the system's otherwise.
constexpr const char* kFluidSynthLibrary = "libfluidsynth.so.3";

// The sound font a package carries, beside the player, relative to its folder.
constexpr const char* kPackedSoundFont = "quom-runtime/midi/TimGM6mb.sf2";
// Where Debian's sound font packages put a General MIDI font; the first is the
// system's chosen default, the second the font this kit's setup installs.
constexpr const char* kSoundFonts[] = {"/usr/share/sounds/sf2/default-GM.sf2",
                                       "/usr/share/sounds/sf2/TimGM6mb.sf2"};

// The FluidSynth functions the player calls, looked up in the opened library; the
// header gives their types.
struct FluidSynth {
#define QUOM_FLUID_FUNCTIONS(X)  \
    X(new_fluid_settings)        \
    X(delete_fluid_settings)     \
    X(fluid_settings_setstr)     \
    X(new_fluid_synth)           \
    X(delete_fluid_synth)        \
    X(fluid_synth_sfload)        \
    X(fluid_synth_all_notes_off) \
    X(new_fluid_audio_driver)    \
    X(delete_fluid_audio_driver) \
    X(new_fluid_player)          \
    X(delete_fluid_player)       \
    X(fluid_player_add)          \
    X(fluid_player_play)         \
    X(fluid_player_stop)         \
    X(fluid_set_log_function)
#define QUOM_FLUID_POINTER(name) decltype(&::name) name = nullptr;
    QUOM_FLUID_FUNCTIONS(QUOM_FLUID_POINTER)
#undef QUOM_FLUID_POINTER

    // Opens the library once; false when it or one of the functions is missing.
    bool Load() {
        if (library != nullptr) return true;
        void* handle = dlopen(kFluidSynthLibrary, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) return false;
        bool all = true;
#define QUOM_FLUID_LOOKUP(name)                                       \
    name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name)); \
    all = all && name != nullptr;
        QUOM_FLUID_FUNCTIONS(QUOM_FLUID_LOOKUP)
#undef QUOM_FLUID_LOOKUP
        if (!all) {
            dlclose(handle);
            return false;
        }
        library = handle;
        return true;
    }

    void* library = nullptr;  // kept open for the program's life
};

// The sound servers first, then the sound card itself.
constexpr const char* kAudioDrivers[] = {"pipewire", "pulseaudio", "alsa"};

class FluidMidi final : public MidiOutput {
  public:
    ~FluidMidi() override {
        DropPlayer();
        if (driver_ != nullptr) fluid_.delete_fluid_audio_driver(driver_);
        if (synth_ != nullptr) fluid_.delete_fluid_synth(synth_);
        if (settings_ != nullptr) fluid_.delete_fluid_settings(settings_);
    }

    DeviceResult Play(const std::filesystem::path& path) override {
        const QString file = FromPath(path);
        if (DeviceResult ready = Prepare(); ready.status != DeviceResult::Status::Done) {
            return ready;
        }
        DropPlayer();
        player_ = fluid_.new_fluid_player(synth_);
        if (player_ == nullptr) return FailedAnswer(QStringLiteral("MIDI player failed"));
        if (fluid_.fluid_player_add(player_, QFile::encodeName(file).constData()) != FLUID_OK ||
            fluid_.fluid_player_play(player_) != FLUID_OK) {
            DropPlayer();
            return FailedAnswer(QStringLiteral("cannot play %1 as MIDI").arg(file));
        }
        paused_ = false;
        return DeviceResult::Ok();
    }

    // Pauses the music; pausing again carries on where it stopped.
    DeviceResult Pause() override {
        if (player_ == nullptr) return DeviceResult::Ok();
        if (paused_) {
            fluid_.fluid_player_play(player_);
        } else {
            fluid_.fluid_player_stop(player_);
            fluid_.fluid_synth_all_notes_off(synth_, -1);
        }
        paused_ = !paused_;
        return DeviceResult::Ok();
    }

    DeviceResult Stop() override {
        DropPlayer();
        return DeviceResult::Ok();
    }

  private:
    DeviceResult Prepare() {
        if (driver_ != nullptr) return DeviceResult::Ok();
        if (failed_) return UnavailableAnswer(why_);
        if (!fluid_.Load()) return Unavailable(QStringLiteral("no MIDI synthesizer (FluidSynth)"));
        // FluidSynth reports its own failures over several lines; the player says in
        // one what it means for the statement.
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
            fluid_.fluid_set_log_function(level, nullptr, nullptr);
        }
        settings_ = fluid_.new_fluid_settings();
        synth_ = settings_ != nullptr ? fluid_.new_fluid_synth(settings_) : nullptr;
        if (synth_ == nullptr) return Unavailable(QStringLiteral("no MIDI synthesizer"));
        bool loaded = false;
        const QByteArray packed =
            QFile::encodeName(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                              QLatin1String(kPackedSoundFont));
        std::vector<const char*> fonts{packed.constData()};
        fonts.insert(fonts.end(), std::begin(kSoundFonts), std::end(kSoundFonts));
        for (const char* font : fonts) {
            if (QFileInfo::exists(QFile::decodeName(font)) &&
                fluid_.fluid_synth_sfload(synth_, font, 1) != FLUID_FAILED) {
                loaded = true;
                break;
            }
        }
        if (!loaded) return Unavailable(QStringLiteral("no General MIDI sound font"));
        for (const char* name : kAudioDrivers) {
            if (!DriverMayWork(name) ||
                fluid_.fluid_settings_setstr(settings_, "audio.driver", name) != FLUID_OK) {
                continue;
            }
            driver_ = fluid_.new_fluid_audio_driver(settings_, synth_);
            if (driver_ != nullptr) return DeviceResult::Ok();
        }
        return Unavailable(QStringLiteral("no sound output for MIDI"));
    }

    // ALSA reports a missing sound card on standard error itself, over many lines, so
    // it is tried only where its default device opens (a sound card, or wherever the
    // system's ALSA configuration sends the sound).
    static bool DriverMayWork(std::string_view name) {
        if (name != "alsa") return true;
        snd_pcm_t* pcm = nullptr;
        if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
            return false;
        }
        snd_pcm_close(pcm);
        return true;
    }

    DeviceResult Unavailable(const QString& why) {
        failed_ = true;
        why_ = why;
        return UnavailableAnswer(why);
    }

    void DropPlayer() {
        if (player_ == nullptr) return;
        fluid_.fluid_player_stop(player_);
        fluid_.delete_fluid_player(player_);
        player_ = nullptr;
        fluid_.fluid_synth_all_notes_off(synth_, -1);
        paused_ = false;
    }

    FluidSynth fluid_;
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    fluid_audio_driver_t* driver_ = nullptr;
    fluid_player_t* player_ = nullptr;
    bool paused_ = false;
    bool failed_ = false;
    QString why_;
};

}  // namespace

std::unique_ptr<MidiOutput> MakeSystemMidi() {
    return std::make_unique<FluidMidi>();
}

}  // namespace quom
