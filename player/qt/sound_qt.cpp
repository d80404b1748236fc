// Wave sounds with QSoundEffect, which reads WAV files itself and needs no media
// back end.
#include <QAudioDevice>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

#include "model_text.h"
#include "qt_answer.h"
#include "system_devices.h"

namespace quom {

namespace {

// Plays one wave file at a time through a QSoundEffect and calls the ended callback once, when the
// sound finishes, fails or is replaced by the next.
class QtSound final : public SoundOutput {
  public:
    ~QtSound() override { delete effect_; }

    DeviceResult Play(const std::filesystem::path& path,
                      std::function<void(std::string)> ended) override {
        const QString file = FromPath(path);
        // With no audio output at all the request is refused at once, before the last sound is
        // ended.
        if (QMediaDevices::audioOutputs().isEmpty()) {
            return UnavailableAnswer(QStringLiteral("no sound output"));
        }
        End({});
        // A fresh effect for each sound, so signals of the last one cannot end this one.
        delete effect_;
        effect_ = new QSoundEffect;
        ended_ = std::move(ended);
        QSoundEffect* effect = effect_;
        // Connected with the effect as context, so deleting the effect also cuts these connections
        // and an old effect's signals never reach a later sound.
        QObject::connect(effect, &QSoundEffect::statusChanged, effect, [this, effect, file] {
            if (effect->status() == QSoundEffect::Error) {
                End(QStringLiteral("cannot play %1 (not a PCM wave file?)").arg(file));
            }
        });
        // The end is taken from playing turning false only after it has been true, so the
        // not-playing state before the sound starts ends nothing.
        QObject::connect(effect, &QSoundEffect::playingChanged, effect, [this, effect] {
            if (effect->isPlaying()) {
                started_ = true;
            } else if (started_) {
                End({});
            }
        });
        started_ = false;
        effect->setSource(QUrl::fromLocalFile(file));
        effect->play();
        return DeviceResult::Ok();
    }

  private:
    // Takes the callback out before stopping the effect and calling it, so a second End, such as
    // one from the stopped effect's own signal, returns at once.
    void End(const QString& failure) {
        if (!ended_) return;
        std::function<void(std::string)> ended = std::move(ended_);
        ended_ = nullptr;
        if (effect_ != nullptr) effect_->stop();
        ended(failure.toStdString());
    }

    QSoundEffect* effect_ = nullptr;
    std::function<void(std::string)> ended_;
    bool started_ = false;
};

}  // namespace

std::unique_ptr<SoundOutput> MakeSystemSound() {
    return std::make_unique<QtSound>();
}

}  // namespace quom
