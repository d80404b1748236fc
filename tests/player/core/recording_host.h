// A stand-in front end for the player core without any window system: an event loop
// on a virtual clock, and a host, devices and file system that record what they are
// asked in the shared event words ("message:Hi", "copy:a.txt>b.txt", ...). Names are
// shown relative to the page folder, "/"-separated. Boxes are answered at once.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "editor/page/code_page.h"
#include "player/core/action_runner.h"
#include "player/core/devices.h"
#include "player/core/file_system.h"
#include "player/core/player_host.h"

namespace quom_test {

// Runs callbacks on a simulated clock. Nothing waits in real time; the clock jumps straight to
// each task's due time.
class VirtualLoop {
  public:
    void After(int ms, std::function<void()> then) {
        // Keyed by due time, then by a rising serial, so tasks due at the same moment run in the
        // order they were queued. An After(0) from inside a task runs after the tasks already due
        // now.
        queue_.emplace(std::make_pair(now_ + ms, serial_++), std::move(then));
    }
    // Runs what is due in time order until nothing is left or steps run out; returns
    // whether the queue emptied.
    bool RunAll(int steps = 100000) {
        while (!queue_.empty() && steps-- > 0) {
            auto first = queue_.begin();
            now_ = first->first.first;
            // The task is moved out and erased before it is called, so it may queue new tasks,
            // even ones due at once, without disturbing this loop.
            std::function<void()> then = std::move(first->second);
            queue_.erase(first);
            then();
        }
        // false means the steps ran out with tasks still queued, as when tasks keep queueing
        // further tasks.
        return queue_.empty();
    }
    long long now() const { return now_; }

  private:
    long long now_ = 0;
    long long serial_ = 0;
    std::map<std::pair<long long, long long>, std::function<void()>> queue_;
};

// One object plays every role the core asks of a front end, so the events from pages, sounds,
// MIDI, CD and files land in one list in call order.
class RecordingFrontEnd final : public quom::PlayerHost,
                                public quom::SoundOutput,
                                public quom::MidiOutput,
                                public quom::CdDrive,
                                public quom::FileSystem {
  public:
    explicit RecordingFrontEnd(std::filesystem::path folder)
        : root_(std::move(folder)), page_folder_(root_) {}

    std::vector<std::string> events;
    // Failure texts are kept here in full; events gets only the word "failure".
    std::vector<std::string> failures;
    VirtualLoop loop;
    // Set by the test. While it is null, every sound records as "wav:" and every Stop as
    // "stopmidi".
    const quom::ActionRunner* runner = nullptr;  // tells Wav from WaitWav

    // The same object serves as sound output, MIDI output and CD drive.
    quom::Devices devices() { return quom::Devices{*this, *this, *this}; }

    // Paths below the construction folder are shown relative to it: with folder /r, /r/snd/a.wav
    // shows as snd/a.wav. A path whose relative form starts with "..", or that has no relative
    // form, is shown in full with "/" separators.
    std::string Shown(const std::filesystem::path& path) const {
        const std::filesystem::path relative = path.lexically_relative(root_);
        const std::string text = relative.empty() || *relative.begin() == ".."
                                     ? path.generic_string()
                                     : relative.generic_string();
        return text;
    }

    // PlayerHost
    std::filesystem::path PageFolder() const override { return page_folder_; }
    // The page event is recorded even when the file is missing. page_folder_ moves only when the
    // file exists, while Shown keeps using the folder given at construction.
    quom::Answer ShowPage(const std::filesystem::path& file) override {
        events.push_back("page:" + file.filename().string());
        if (!std::filesystem::is_regular_file(file)) return quom::Answer::Error("no page there");
        page_folder_ = file.parent_path();
        return quom::Answer::Ok();
    }
    void ShowMessage(std::string_view text, std::function<void()> closed) override {
        // The message text arrives in the page's code page and is recorded as UTF-8. The close
        // callback is queued rather than called, so it runs the next time the loop runs.
        events.push_back("message:" + quom::CodePageToUtf8(text));
        loop.After(0, std::move(closed));
    }
    void ShowFailure(const std::string& text, std::function<void()> closed) override {
        events.push_back("failure");
        failures.push_back(text);
        loop.After(0, std::move(closed));
    }
    quom::Answer Minimize() override { return Record("minimize"); }
    void Beep() override { events.push_back("beep"); }
    void Exit() override { events.push_back("exit"); }
    // Zero-delay waits are scheduled but not recorded, so only real pauses appear as "wait:"
    // events.
    void After(int ms, std::function<void()> then) override {
        if (ms > 0) events.push_back("wait:" + std::to_string(ms));
        loop.After(ms, std::move(then));
    }
    quom::Answer Open(const std::filesystem::path& file, const std::filesystem::path&) override {
        return Record("shell:" + Shown(file));
    }
    quom::Answer StartProgram(const std::filesystem::path& program,
                              const std::vector<std::string>& arguments,
                              const std::filesystem::path&) override {
        // The arguments are appended with single spaces, and the working folder is ignored.
        std::string line = "shell:" + Shown(program);
        for (const std::string& word : arguments) line += " " + word;
        return Record(line);
    }

    // SoundOutput: each sound plays for a second of the virtual clock.
    quom::Answer Play(const std::filesystem::path& file,
                      std::function<void(std::string)> ended) override {
        // The running statement decides the word: one starting with "WaitWav(" is recorded as
        // "waitwav:", any other as "wav:".
        const bool waits =
            runner != nullptr && runner->CurrentStatement().rfind("WaitWav(", 0) == 0;
        events.push_back((waits ? "waitwav:" : "wav:") + Shown(file));
        // The end callback fires 1000 ms of virtual time later with an empty string.
        loop.After(1000, [ended = std::move(ended)] { ended({}); });
        return quom::Answer::Ok();
    }
    // MidiOutput
    quom::Answer Play(const std::filesystem::path& file) override {
        return Record("midi:" + Shown(file));
    }
    quom::Answer Pause() override { return Record("pausemidi"); }
    // MidiOutput::Stop and CdDrive::Stop share a name: the statement tells them apart.
    quom::Answer Stop() override {
        // A current statement starting with "StopCD(" makes this the CD's stop; anything else is
        // taken as the MIDI stop.
        const bool cd = runner != nullptr && runner->CurrentStatement().rfind("StopCD(", 0) == 0;
        return Record(cd ? "cd:stop" : "stopmidi");
    }
    // CdDrive
    quom::Answer Eject() override { return Record("cd:eject"); }
    quom::Answer Play() override { return Record("cd:play"); }
    quom::Answer Next() override { return Record("cd:next"); }
    quom::Answer Previous() override { return Record("cd:prev"); }

    // FileSystem: recorded, then done on the real files below the page folder.
    quom::Answer CopyFile(const std::filesystem::path& from,
                          const std::filesystem::path& to) override {
        // The event is recorded before the real copy, so it appears even when the copy fails; the
        // copy's own answer is returned.
        events.push_back("copy:" + Shown(from) + ">" + Shown(to));
        return files_.CopyFile(from, to);
    }
    quom::Answer Rename(const std::filesystem::path& from,
                        const std::filesystem::path& to) override {
        events.push_back("rename:" + Shown(from) + ">" + Shown(to));
        return files_.Rename(from, to);
    }
    quom::Answer Delete(const std::filesystem::path& path) override {
        events.push_back("delete:" + Shown(path));
        return files_.Delete(path);
    }
    quom::Answer MakeFolder(const std::filesystem::path& path) override {
        events.push_back("mkdir:" + Shown(path));
        return files_.MakeFolder(path);
    }
    // Queries are not recorded, only answered from the real files.
    bool IsFile(const std::filesystem::path& path) override { return files_.IsFile(path); }

  private:
    // Every request that is only recorded answers Ok.
    quom::Answer Record(std::string event) {
        events.push_back(std::move(event));
        return quom::Answer::Ok();
    }

    std::filesystem::path root_;
    std::filesystem::path page_folder_;
    // Does the real file work behind the recorded FileSystem calls.
    quom::SystemFileSystem files_;
};

}  // namespace quom_test
