// Wave sounds played through ALSA, which every Linux desktop has (a sound server, where
// there is one, takes ALSA's default device over). The samples are written by a thread
// of their own without blocking, in short pieces, so the window never waits on the
// sound card and a new sound ends the last one within a piece.
#include <alsa/asoundlib.h>

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <thread>

#include <QFile>
#include <QObject>
#include <QTimer>

#include "pageview/qt/model_text.h"
#include "player/qt/qt_answer.h"
#include "player/qt/system_devices.h"
#include "player/qt/wave_file.h"

namespace quom {

namespace {

constexpr unsigned kLatencyMicroseconds = 100'000;
constexpr int kPieceMilliseconds = 20;

// ALSA writes its own complaints to standard error over several lines (a machine with
// no sound card gives many); the player says in one what they mean for the statement.
void Quiet(const char*, int, const char*, int, const char*, ...) {}

snd_pcm_format_t FormatOf(const WaveSound& sound) {
    switch (sound.bits_per_sample) {
        case 8:
            return SND_PCM_FORMAT_U8;
        case 16:
            return SND_PCM_FORMAT_S16_LE;
        case 24:
            return SND_PCM_FORMAT_S24_3LE;
        default:
            return SND_PCM_FORMAT_S32_LE;
    }
}

// One sound on its way to the card; stop() ends it early.
class Playback {
  public:
    Playback(snd_pcm_t* pcm, WaveSound sound, std::function<void()> over)
        : pcm_(pcm), sound_(std::move(sound)), thread_([this, over = std::move(over)] {
              Run();
              over();
          }) {}
    ~Playback() {
        stop_ = true;
        thread_.join();
        snd_pcm_close(pcm_);
    }
    QString failure() const { return failure_; }

  private:
    void Run() {
        const int frame = sound_.BytesPerFrame();
        const snd_pcm_uframes_t total = sound_.samples.size() / frame;
        const snd_pcm_uframes_t piece =
            std::max<snd_pcm_uframes_t>(1, sound_.frames_per_second * kPieceMilliseconds / 1000);
        snd_pcm_uframes_t done = 0;
        while (done < total && !stop_) {
            const snd_pcm_uframes_t count = std::min(piece, total - done);
            snd_pcm_sframes_t written = snd_pcm_writei(pcm_, &sound_.samples[done * frame], count);
            if (written == -EAGAIN) {
                snd_pcm_wait(pcm_, kPieceMilliseconds);
                continue;
            }
            // An underrun (the card played everything while the thread was not
            // scheduled) or a suspended card is mended and written again.
            if (written < 0) written = snd_pcm_recover(pcm_, static_cast<int>(written), 1);
            if (written < 0) {
                failure_ =
                    QStringLiteral("the sound card refused the samples: %1")
                        .arg(QString::fromLocal8Bit(snd_strerror(static_cast<int>(written))));
                return;
            }
            done += static_cast<snd_pcm_uframes_t>(written);
        }
        // A sound shorter than the card's buffer has not made it start yet.
        if (snd_pcm_state(pcm_) == SND_PCM_STATE_PREPARED) snd_pcm_start(pcm_);
        // The card's buffer is played out in pieces too, as draining it would not
        // listen to stop().
        while (!stop_) {
            snd_pcm_sframes_t delay = 0;
            if (snd_pcm_delay(pcm_, &delay) < 0 || delay <= 0 ||
                snd_pcm_state(pcm_) != SND_PCM_STATE_RUNNING) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(kPieceMilliseconds / 2));
        }
        snd_pcm_drop(pcm_);
    }

    snd_pcm_t* pcm_;
    WaveSound sound_;
    std::atomic<bool> stop_ = false;
    QString failure_;
    std::thread thread_;  // last: started when everything it uses is there
};

class AlsaSound final : public SoundOutput {
  public:
    AlsaSound() { snd_lib_error_set_handler(Quiet); }
    ~AlsaSound() override {
        // Ends the thread before the object its last message would go to.
        playback_.reset();
        delete context_;
    }

    DeviceResult Play(const std::filesystem::path& path,
                      std::function<void(std::string)> ended) override {
        const QString file = FromPath(path);
        End({});
        snd_pcm_t* pcm = nullptr;
        if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
            return UnavailableAnswer(QStringLiteral("no sound output"));
        }
        ended_ = std::move(ended);
        const int generation = ++generation_;
        WaveSound sound;
        if (QString why = Load(file, &sound); !why.isEmpty()) {
            snd_pcm_close(pcm);
            // Said after Play returns, as a sound that fails while playing is.
            QTimer::singleShot(0, context_, [this, generation, why] {
                if (generation == generation_) End(why);
            });
            return DeviceResult::Ok();
        }
        const int set = snd_pcm_set_params(pcm, FormatOf(sound), SND_PCM_ACCESS_RW_INTERLEAVED,
                                           static_cast<unsigned>(sound.channels),
                                           static_cast<unsigned>(sound.frames_per_second), 1,
                                           kLatencyMicroseconds);
        if (set < 0) {
            snd_pcm_close(pcm);
            ended_ = nullptr;
            return FailedAnswer(QStringLiteral("the sound card cannot play %1: %2")
                                    .arg(file, QString::fromLocal8Bit(snd_strerror(set))));
        }
        // The thread ends before context_ is deleted (see the destructor).
        QObject* context = context_;
        playback_ = std::make_unique<Playback>(pcm, std::move(sound), [context, this, generation] {
            // From the sound's thread: the rest happens in the window's.
            QMetaObject::invokeMethod(
                context,
                [this, generation] {
                    if (generation == generation_ && playback_ != nullptr) {
                        const QString failure = playback_->failure();
                        playback_.reset();
                        End(failure);
                    }
                },
                Qt::QueuedConnection);
        });
        return DeviceResult::Ok();
    }

  private:
    static QString Load(const QString& file, WaveSound* sound) {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly)) return QStringLiteral("cannot read %1").arg(file);
        const QByteArray bytes = in.readAll();
        std::string why;
        if (!ReadWave({reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                       static_cast<std::size_t>(bytes.size())},
                      sound, &why)) {
            return QStringLiteral("cannot play %1: %2").arg(file, QString::fromStdString(why));
        }
        return {};
    }

    // Ends the sound playing (replaced by the next, or over) and says so once.
    void End(const QString& failure) {
        ++generation_;
        playback_.reset();
        if (!ended_) return;
        std::function<void(std::string)> ended = std::move(ended_);
        ended_ = nullptr;
        ended(failure.toStdString());
    }

    QObject* context_ = new QObject;
    std::unique_ptr<Playback> playback_;
    std::function<void(std::string)> ended_;
    int generation_ = 0;
};

}  // namespace

std::unique_ptr<SoundOutput> MakeSystemSound() {
    return std::make_unique<AlsaSound>();
}

}  // namespace quom
