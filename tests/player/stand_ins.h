// Stand-ins for the player's window and devices: each records what it was asked to
// do as one line in a shared log, with paths shown relative to a root folder.
#pragma once

#include <functional>
#include <vector>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>

#include "pageview/qt/model_text.h"
#include "player/core/devices.h"
#include "player/core/player_host.h"

namespace quom_test {

class EventLog {
  public:
    // The root is the folder against which logged paths are shortened; it is held as given.
    explicit EventLog(QString root) : root_(std::move(root)) {}
    void Add(const QString& line) { lines_ << line; }
    // path relative to the root, "/"-separated; paths outside it stay absolute.
    QString Shown(const std::filesystem::path& path) const { return Shown(quom::FromPath(path)); }
    // Goes through QDir::relativeFilePath, and any result starting with ".." is taken as outside
    // the root, so the path is returned as passed in. With root /tmp/x, /tmp/x/a/b.wav shows as
    // "a/b.wav" while /tmp/y.wav gives "../y.wav" and is shown as "/tmp/y.wav".
    QString Shown(const QString& path) const {
        const QString relative = QDir(root_).relativeFilePath(path);
        return relative.startsWith(QStringLiteral("..")) ? path : relative;
    }
    const QStringList& lines() const { return lines_; }
    void Clear() { lines_.clear(); }

  private:
    QString root_;
    QStringList lines_;
};

// Stands in for the player's host: each request becomes a log line, and message and failure boxes
// call their closed callback later, from a zero timer or from CloseBox when hold_boxes is set.
class StandInHost final : public quom::PlayerHost {
  public:
    StandInHost(EventLog& log, QString page_folder)
        : log_(log), page_folder_(quom::ToPath(page_folder)) {}

    // When set, boxes stay open until CloseBox is called.
    bool hold_boxes = false;
    // Answers the oldest held box first. At least one box must be open. The callback is taken out
    // and erased before it runs, so a callback that opens another box pushes onto a settled list.
    void CloseBox() {
        auto closed = std::move(open_boxes_.front());
        open_boxes_.erase(open_boxes_.begin());
        closed();
    }
    std::size_t open_boxes() const { return open_boxes_.size(); }
    const QStringList& failures() const { return failures_; }

    std::filesystem::path PageFolder() const override { return page_folder_; }
    // The request is logged even when the file is missing; only a found file moves the page folder
    // to that file's parent.
    quom::Answer ShowPage(const std::filesystem::path& file) override {
        log_.Add(QStringLiteral("page ") + log_.Shown(file));
        if (!QFileInfo(quom::FromPath(file)).isFile()) return quom::Answer::Error("no page there");
        page_folder_ = file.parent_path();
        return quom::Answer::Ok();
    }
    void ShowMessage(std::string_view text, std::function<void()> closed) override {
        log_.Add(QStringLiteral("message ") + quom::FromModelText(text));
        Box(std::move(closed));
    }
    // Only "failure box" goes into the log; the failure text itself is kept in failures() for the
    // test to read.
    void ShowFailure(const std::string& text, std::function<void()> closed) override {
        log_.Add(QStringLiteral("failure box"));
        failures_ << QString::fromStdString(text);
        Box(std::move(closed));
    }
    quom::Answer Minimize() override {
        log_.Add(QStringLiteral("minimize"));
        return quom::Answer::Ok();
    }
    void Beep() override { log_.Add(QStringLiteral("beep")); }
    void Exit() override { log_.Add(QStringLiteral("exit")); }
    // Both the After timers and the unheld box answers use context_ as the timer context.
    void After(int ms, std::function<void()> then) override {
        QTimer::singleShot(ms, &context_, std::move(then));
    }
    quom::Answer Open(const std::filesystem::path& file,
                      const std::filesystem::path& folder) override {
        const QFileInfo info(quom::FromPath(file));
        // An executable file is handed on as a program with no arguments and logs a "start" line;
        // any other file logs "open".
        if (info.isExecutable()) return StartProgram(file, {}, folder);
        log_.Add(QStringLiteral("open ") + log_.Shown(file));
        return quom::Answer::Ok();
    }
    // A name with a folder part is never checked for existence. A run with arguments {"a", "b"}
    // and folder root/pages logs "start run [a|b] in pages".
    quom::Answer StartProgram(const std::filesystem::path& program,
                              const std::vector<std::string>& arguments,
                              const std::filesystem::path& folder) override {
        // As the front ends do: a bare name is looked for on the search path.
        if (!program.has_parent_path() &&
            QStandardPaths::findExecutable(quom::FromPath(program)).isEmpty()) {
            return quom::Answer::Error("no program " + program.string() +
                                       " in the page's folder or on the search path");
        }
        QStringList words;
        for (const std::string& word : arguments) words << QString::fromStdString(word);
        log_.Add(QStringLiteral("start %1 [%2] in %3")
                     .arg(log_.Shown(program), words.join(u'|'), log_.Shown(folder)));
        return quom::Answer::Ok();
    }

  private:
    // With hold_boxes set the callback waits in open_boxes_ for CloseBox; otherwise it is queued
    // on a zero timer.
    void Box(std::function<void()> closed) {
        if (hold_boxes) {
            open_boxes_.push_back(std::move(closed));
        } else {
            // A box is answered from the event loop, never inside the call that opened it.
            QTimer::singleShot(0, &context_, std::move(closed));
        }
    }

    EventLog& log_;
    std::filesystem::path page_folder_;
    QStringList failures_;
    std::vector<std::function<void()>> open_boxes_;
    QObject context_;  // the timers end with the stand-in
};

// A sound output whose sounds play until the test ends them.
class StandInSound final : public quom::SoundOutput {
  public:
    explicit StandInSound(EventLog& log) : log_(log) {}
    bool available = true;

    // When unavailable it returns NotHere and logs nothing. Otherwise any sound still playing is
    // ended first with an empty failure, so the old ended callback runs before the new sound is
    // logged.
    quom::DeviceResult Play(const std::filesystem::path& file,
                            std::function<void(std::string)> ended) override {
        if (!available) return quom::DeviceResult::NotHere("no sound output");
        EndSound({});
        log_.Add(QStringLiteral("sound ") + log_.Shown(file));
        ended_ = std::move(ended);
        return quom::DeviceResult::Ok();
    }
    // A sound counts as playing while an ended callback is stored.
    bool playing() const { return static_cast<bool>(ended_); }
    // Does nothing when no sound is playing. The callback is moved out and cleared before it runs,
    // so a callback that starts a new sound keeps that sound's callback.
    void EndSound(const QString& failure) {
        if (!ended_) return;
        auto ended = std::move(ended_);
        ended_ = nullptr;
        ended(failure.toStdString());
    }

  private:
    EventLog& log_;
    std::function<void(std::string)> ended_;
};

// Logs each call and always answers Ok.
class StandInMidi final : public quom::MidiOutput {
  public:
    explicit StandInMidi(EventLog& log) : log_(log) {}
    quom::DeviceResult Play(const std::filesystem::path& file) override {
        log_.Add(QStringLiteral("midi ") + log_.Shown(file));
        return quom::DeviceResult::Ok();
    }
    quom::DeviceResult Pause() override {
        log_.Add(QStringLiteral("midi pause"));
        return quom::DeviceResult::Ok();
    }
    quom::DeviceResult Stop() override {
        log_.Add(QStringLiteral("midi stop"));
        return quom::DeviceResult::Ok();
    }

  private:
    EventLog& log_;
};

// A CD drive, or none when present is false.
class StandInCd final : public quom::CdDrive {
  public:
    explicit StandInCd(EventLog& log) : log_(log) {}
    bool present = true;
    quom::DeviceResult Eject() override { return Did(QStringLiteral("eject")); }
    quom::DeviceResult Play() override { return Did(QStringLiteral("play")); }
    quom::DeviceResult Stop() override { return Did(QStringLiteral("stop")); }
    quom::DeviceResult Next() override { return Did(QStringLiteral("next")); }
    quom::DeviceResult Previous() override { return Did(QStringLiteral("previous")); }

  private:
    // With no drive present it answers NotHere and logs nothing; otherwise it logs "cd " followed
    // by the action.
    quom::DeviceResult Did(const QString& what) {
        if (!present) return quom::DeviceResult::NotHere("no CD drive");
        log_.Add(QStringLiteral("cd ") + what);
        return quom::DeviceResult::Ok();
    }
    EventLog& log_;
};

}  // namespace quom_test
