// Carries out action texts, one statement after the other. Clicks queue their
// action; the runner takes the statements from a queue and hands each to its
// handler from the statement table. A statement that waits (a pause, a sound played
// to its end, a message box) returns Flow::Wait and calls its resumer when it is
// over, so the event loop is never blocked and the window stays responsive. The
// runner goes on only from the host's event loop (PlayerHost::After).
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/actions/action_parser.h"
#include "player/core/devices.h"
#include "player/core/file_system.h"
#include "player/core/player_host.h"

namespace quom {

// What a statement's handler tells the runner.
enum class Flow {
    Next,  // done: go on with the next statement
    Wait,  // the handler calls the resumer it took once it is over
    Stop,  // the player ends: nothing more is run
};

class ActionRunner final {
  public:
    ActionRunner(PlayerHost& host, Devices devices, FileSystem& files);
    ~ActionRunner();
    ActionRunner(const ActionRunner&) = delete;
    ActionRunner& operator=(const ActionRunner&) = delete;

    // Queues the action text (code page 1252) of the item named source. It runs from
    // the event loop, after every action queued before it.
    void Run(const std::string& source, const std::string& text);
    bool Busy() const { return running_; }

    // Called each time every queued action has run, or Exit ended them.
    void SetIdleHandler(std::function<void()> idle) { idle_ = std::move(idle); }
    // Where the notes of skipped and failed statements go: one UTF-8 line each.
    // Standard error, after "run.exe: ", unless set.
    void SetNoteSink(std::function<void(const std::string&)> sink) { note_sink_ = std::move(sink); }

    // For the statement handlers.
    PlayerHost& host() { return host_; }
    Devices& devices() { return devices_; }
    FileSystem& files() { return files_; }
    // The statement failed: why (UTF-8) is shown with the action's other failures in
    // one box once the action is over, and the action goes on.
    void Fail(const std::string& why);
    // The statement is skipped (no device, nothing to act on): one note, and the
    // action goes on.
    void Skip(const std::string& why);
    // A note that does not belong to the running statement (a sound that failed after
    // its action went on).
    void Note(const std::string& line);
    // For a handler returning Flow::Wait: call the result once when the statement is
    // over. Calls after the first, or after the runner is gone, do nothing.
    std::function<void()> Resumer();
    // Flow::Wait for ms milliseconds.
    Flow WaitFor(int ms);
    // Whether this runner still exists, for callbacks that may outlive it.
    std::weak_ptr<ActionRunner*> Alive() const { return alive_; }
    // The running statement as written, for messages: "Delete(a.txt)" in UTF-8.
    std::string CurrentStatement() const;

    // The Copy1 and Copy2 files of the running action; each action starts without.
    std::optional<std::filesystem::path> copy_from;
    std::optional<std::filesystem::path> copy_to;

  private:
    struct Job {
        std::string source;
        std::string text;
    };

    void StartNextJob();
    // Runs statements until one waits, the player stops or the action is over.
    void Step();
    void FinishJob();
    void BecomeIdle();
    // A resumer that goes on with next: the statements, or the next action.
    std::function<void()> ResumerFor(void (ActionRunner::*next)());
    std::vector<std::string> Problems(const ParsedAction& parsed, const std::string& text) const;

    PlayerHost& host_;
    Devices devices_;
    FileSystem& files_;
    std::function<void()> idle_;
    std::function<void(const std::string&)> note_sink_;
    std::deque<Job> jobs_;
    std::string source_;
    std::deque<ActionStatement> statements_;
    ActionStatement current_{};
    std::vector<std::string> failures_;
    bool running_ = false;
    bool stopped_ = false;
    unsigned wait_serial_ = 0;
    std::shared_ptr<ActionRunner*> alive_;
};

// The line as written to standard error: "run.exe: " and the whole line, a NUL in it
// shown as "\0" so that nothing after it is lost.
std::string StandardErrorLine(const std::string& line);

}  // namespace quom
