/*
 * Backs the core's sound, MIDI and CD interfaces with winmm. Wave sounds play asynchronously
 * through PlaySound, and since it reports no end, a host timer sized from the wave header ends
 * them. MIDI files and the CD drive are driven by media control command strings under fixed
 * aliases. Command sends a string and turns an error code into the system's text; Query returns a
 * command's text answer. Every device looks its functions up through Winmm, which loads them once
 * and counts a partial set as no multimedia at all.
 */
#include "player/win32/win32_devices.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// After windows.h, which it needs.
#include <mmsystem.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "editor/page/wave_format.h"
#include "player/core/file_system.h"
#include "windows/shared/system_library.h"
#include "windows/shared/win32_text.h"

namespace quom {

namespace {

// The multimedia functions, from winmm.dll, which is no known DLL: loaded from the
// system folder when the first device is made, after the DLL search is restricted.
// Without it every device answers that there is none.
struct Multimedia {
    decltype(&::PlaySoundW) play_sound;
    decltype(&::waveOutGetNumDevs) wave_outputs;
    decltype(&::midiOutGetNumDevs) midi_outputs;
    decltype(&::mciSendStringW) send_string;
    decltype(&::mciGetErrorStringW) error_string;

    // True only when all five functions were found; a library missing any one of them is treated
    // as absent.
    bool here() const {
        return play_sound && wave_outputs && midi_outputs && send_string && error_string;
    }
};

const Multimedia& Winmm() {
    // The lambda runs once, on the first call, and every later call returns the same table.
    static const Multimedia functions = [] {
        HMODULE winmm = LoadSystemLibrary(L"winmm.dll");
        return Multimedia{
            SystemFunction<decltype(::PlaySoundW)>(winmm, "PlaySoundW"),
            SystemFunction<decltype(::waveOutGetNumDevs)>(winmm, "waveOutGetNumDevs"),
            SystemFunction<decltype(::midiOutGetNumDevs)>(winmm, "midiOutGetNumDevs"),
            SystemFunction<decltype(::mciSendStringW)>(winmm, "mciSendStringW"),
            SystemFunction<decltype(::mciGetErrorStringW)>(winmm, "mciGetErrorStringW")};
    }();
    return functions;
}

// A media control command; on failure the system's own message.
Answer Command(const std::wstring& command) {
    if (!Winmm().here()) return Answer::Error("no media control (winmm.dll is missing)");
    // No return buffer: only success or the error code matters here.
    const MCIERROR error = Winmm().send_string(command.c_str(), nullptr, 0, nullptr);
    if (error == 0) return Answer::Ok();
    wchar_t text[256] = {};
    Winmm().error_string(error, text, 256);
    return Answer::Error(Utf8FromWide(text));
}

std::wstring Query(const std::wstring& command) {
    wchar_t answer[128] = {};
    if (!Winmm().here()) return {};
    // Any failure gives an empty string, which _wtoi reads as 0.
    if (Winmm().send_string(command.c_str(), answer, 128, nullptr) != 0) return {};
    return answer;
}

class Win32Sound final : public SoundOutput {
  public:
    explicit Win32Sound(std::function<void(int, std::function<void()>)> after)
        : after_(std::move(after)) {}
    // Stops a sound still playing; its ended callback is not called.
    ~Win32Sound() override {
        if (Winmm().here()) Winmm().play_sound(nullptr, nullptr, 0);
    }

    Answer Play(const std::filesystem::path& file,
                std::function<void(std::string)> ended) override {
        if (!Winmm().here() || Winmm().wave_outputs() == 0) {
            return Answer::NotHere("no sound output");
        }
        // Ends a sound already playing: its callback gets an empty failure, and the serial bump
        // leaves its timer with nothing to do.
        End({});
        const long long duration = WaveDurationMs(file);
        if (duration < 0) {
            return Answer::Error("cannot play " + ShownPath(file) + " (not a PCM wave file?)");
        }
        if (!Winmm().play_sound(file.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT)) {
            return Answer::Error("cannot play " + ShownPath(file));
        }
        ended_ = std::move(ended);
        // PlaySound tells nobody when it is done: the sound is over when its length
        // has passed.
        const unsigned serial = ++serial_;
        // After takes an int of milliseconds, so longer durations are capped at INT_MAX, about
        // 24.8 days; a 3-hour wave is 10,800,000 ms and passes unchanged.
        after_(static_cast<int>(std::min<long long>(duration, 0x7FFFFFFF)), [this, serial] {
            // A timer from a sound replaced or ended since finds serial_ moved on and does
            // nothing.
            if (serial == serial_) End({});
        });
        return Answer::Ok();
    }

  private:
    // Each End invalidates pending timers, even when no callback is waiting.
    void End(const std::string& failure) {
        ++serial_;
        if (!ended_) return;
        // The callback is taken out before it runs, so one that starts another Play does not have
        // its new callback cleared.
        auto ended = std::move(ended_);
        ended_ = nullptr;
        ended(failure);
    }

    std::function<void(int, std::function<void()>)> after_;
    std::function<void(std::string)> ended_;
    unsigned serial_ = 0;
};

constexpr const wchar_t* kMidiAlias = L"quom_midi";

class Win32Midi final : public MidiOutput {
  public:
    ~Win32Midi() override { Close(); }

    Answer Play(const std::filesystem::path& file) override {
        if (!Winmm().here() || Winmm().midi_outputs() == 0) {
            return Answer::NotHere("no MIDI output");
        }
        // One alias names one open file at a time, so the previous file is closed first.
        Close();
        Answer opened =
            Command(L"open \"" + file.wstring() + L"\" type sequencer alias " + kMidiAlias);
        if (!opened.done())
            return Answer::Error("cannot play " + ShownPath(file) + " as MIDI: " + opened.detail);
        // Set once open succeeds, even if play then fails, so the next Play, Stop or the
        // destructor still closes it.
        open_ = true;
        return Command(std::wstring(L"play ") + kMidiAlias);
    }
    Answer Pause() override {
        // With nothing open there is nothing to pause, and that counts as done.
        if (!open_) return Answer::Ok();
        return Command(std::wstring(L"pause ") + kMidiAlias);
    }
    Answer Stop() override {
        Close();
        return Answer::Ok();
    }

  private:
    void Close() {
        if (!open_) return;
        Command(std::wstring(L"close ") + kMidiAlias);
        open_ = false;
    }
    bool open_ = false;
};

constexpr const wchar_t* kCdAlias = L"quom_cd";

class Win32CdDrive final : public CdDrive {
  public:
    ~Win32CdDrive() override {
        if (open_) Command(std::wstring(L"close ") + kCdAlias);
    }
    Answer Eject() override {
        if (!Open()) return NoDrive();
        return Command(std::wstring(L"set ") + kCdAlias + L" door open");
    }
    Answer Play() override {
        if (!Open()) return NoDrive();
        return Command(std::wstring(L"play ") + kCdAlias);
    }
    Answer Stop() override {
        if (!Open()) return NoDrive();
        return Command(std::wstring(L"stop ") + kCdAlias);
    }
    Answer Next() override { return Skip(+1); }
    Answer Previous() override { return Skip(-1); }

  private:
    static Answer NoDrive() { return Answer::NotHere("no CD drive"); }
    // Opened on first use; when opening fails open_ stays false, so each later call tries again.
    bool Open() {
        if (!open_) {
            open_ = Command(std::wstring(L"open cdaudio alias ") + kCdAlias + L" shareable").done();
            // Track-based time format, so "from" takes a track number.
            if (open_) Command(std::wstring(L"set ") + kCdAlias + L" time format tmsf");
        }
        return open_;
    }
    Answer Skip(int step) {
        if (!Open()) return NoDrive();
        const int tracks =
            _wtoi(Query(std::wstring(L"status ") + kCdAlias + L" number of tracks").c_str());
        const int current =
            _wtoi(Query(std::wstring(L"status ") + kCdAlias + L" current track").c_str());
        if (tracks <= 0) return Answer::Error("no audio disc");
        // Clamped to the disc: with 10 tracks, Next on track 10 asks for 11 and plays 10 again; a
        // failed current-track query reads 0, so Previous asks for -1 and plays track 1.
        const int track = std::max(1, std::min(tracks, current + step));
        return Command(std::wstring(L"play ") + kCdAlias + L" from " + std::to_wstring(track));
    }
    bool open_ = false;
};

}  // namespace

long long WaveDurationMs(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return -1;
    WaveStream bytes(in);
    WaveLayout layout;
    if (FindWaveSamples(bytes, &layout, kPlaySoundChunks) != WaveFault::None) return -1;
    const WaveFormat& format = layout.format;
    // Only plain PCM is timed; a zero byte rate would divide by zero below.
    if (format.extensible || format.tag != kWavePcm || format.byte_rate == 0) return -1;
    // For example, 176,400 data bytes at 44.1 kHz 16-bit stereo (byte_rate 176,400) give 1,000 ms.
    return static_cast<long long>(layout.declared_size) * 1000 / format.byte_rate;
}

std::unique_ptr<SoundOutput> MakeWin32Sound(std::function<void(int, std::function<void()>)> after) {
    // Forces the one-time load here, when the sound device is made.
    Winmm();  // loaded with the first device, as the player starts
    return std::make_unique<Win32Sound>(std::move(after));
}

std::unique_ptr<MidiOutput> MakeWin32Midi() {
    return std::make_unique<Win32Midi>();
}

std::unique_ptr<CdDrive> MakeWin32CdDrive() {
    return std::make_unique<Win32CdDrive>();
}

}  // namespace quom
