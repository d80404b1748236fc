#include "player/core/action_runner.h"

#include <algorithm>
#include <cstdio>

#include "editor/page/atomic_file.h"
#include "editor/page/code_page.h"
#include "player/core/statements.h"

namespace quom {

namespace {

// A box lists this many failures or problems; the rest are counted.
constexpr std::size_t kListedLines = 12;
// A problem is shown with this much of the text from where it starts.
constexpr std::size_t kShownCharacters = 32;

std::string Listed(const std::vector<std::string>& lines) {
    std::string shown;
    for (std::size_t i = 0; i < lines.size() && i < kListedLines; ++i) {
        if (i > 0) shown += '\n';
        shown += lines[i];
    }
    if (lines.size() > kListedLines) {
        shown += "\n... and " + std::to_string(lines.size() - kListedLines) + " more";
    }
    return shown;
}

void WriteToStandardError(const std::string& line) {
    const std::string whole = StandardErrorLine(line);
    std::fwrite(whole.data(), 1, whole.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

std::string StandardErrorLine(const std::string& line) {
    std::string whole = "run.exe: ";
    for (const char c : line) {
        if (c == '\0') {
            whole += "\\0";
        } else {
            whole += c;
        }
    }
    whole += '\n';
    return whole;
}

ActionRunner::ActionRunner(PlayerHost& host, Devices devices, FileSystem& files)
    : host_(host),
      devices_(devices),
      files_(files),
      note_sink_(WriteToStandardError),
      alive_(std::make_shared<ActionRunner*>(this)) {
    // Statements write files: a file size limit must fail the write, which is then
    // reported, and not end the player in the middle of an action.
    ReportFileSizeLimitAsWriteError();
}

ActionRunner::~ActionRunner() = default;

void ActionRunner::Run(const std::string& source, const std::string& text) {
    if (stopped_) return;
    jobs_.push_back({source, text});
    if (running_) return;
    running_ = true;
    // Never from inside the click that queued it: a statement may replace the page
    // whose item is still handling the click.
    host_.After(0, ResumerFor(&ActionRunner::StartNextJob));
}

void ActionRunner::BecomeIdle() {
    running_ = false;
    if (idle_) idle_();
}

void ActionRunner::StartNextJob() {
    if (stopped_) return;
    if (jobs_.empty()) {
        BecomeIdle();
        return;
    }
    const Job job = std::move(jobs_.front());
    jobs_.pop_front();
    source_ = job.source;
    copy_from.reset();
    copy_to.reset();
    failures_.clear();

    const ParsedAction parsed = ParseAction(job.text);
    const std::vector<std::string> problems = Problems(parsed, job.text);
    if (!problems.empty()) {
        // A broken statement can change what the ones around it mean (a Copy2 lost
        // before its CopyDone), so an action that does not read cleanly runs not at all.
        note_sink_("the action of " + source_ + " was not carried out");
        statements_.clear();
        host_.ShowFailure("The action of " + source_ + " was not carried out:\n" + Listed(problems),
                          ResumerFor(&ActionRunner::StartNextJob));
        return;
    }
    statements_.assign(parsed.statements.begin(), parsed.statements.end());
    Step();
}

std::vector<std::string> ActionRunner::Problems(const ParsedAction& parsed,
                                                const std::string& text) const {
    struct Found {
        std::size_t position;
        std::string what;
    };
    std::vector<Found> found;
    for (const ActionProblem& p : parsed.problems) {
        found.push_back({p.position, std::string(DescribeActionProblem(p.kind))});
    }
    for (const ActionStatement& s : parsed.statements) {
        if (FindStatement(s.name) == nullptr) {
            found.push_back({s.position, "unknown statement \"" + CodePageToUtf8(s.name) + "\""});
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.position < b.position; });
    std::vector<std::string> lines;
    for (const Found& f : found) {
        // The statement's first characters show the author where to look.
        const std::string_view rest = std::string_view(text).substr(f.position);
        std::string at = CodePageToUtf8(rest.substr(0, kShownCharacters));
        if (rest.size() > kShownCharacters) at += "...";
        lines.push_back(f.what + " at character " + std::to_string(f.position + 1) + ": " + at);
    }
    return lines;
}

void ActionRunner::Step() {
    while (!statements_.empty() && !stopped_) {
        current_ = std::move(statements_.front());
        statements_.pop_front();
        const StatementRow* row = FindStatement(current_.name);
        const Flow flow = row->handler(*this, current_.argument);
        if (flow == Flow::Wait) return;
        if (flow == Flow::Stop) {
            stopped_ = true;
            statements_.clear();
            jobs_.clear();
            BecomeIdle();
            return;
        }
    }
    if (!stopped_) FinishJob();
}

void ActionRunner::FinishJob() {
    statements_.clear();
    if (failures_.empty()) {
        StartNextJob();
        return;
    }
    const std::string text = "Some of the action of " + source_ + " failed:\n" + Listed(failures_);
    failures_.clear();
    host_.ShowFailure(text, ResumerFor(&ActionRunner::StartNextJob));
}

std::string ActionRunner::CurrentStatement() const {
    return CodePageToUtf8(current_.name) + "(" + CodePageToUtf8(current_.argument) + ")";
}

void ActionRunner::Fail(const std::string& why) {
    const std::string line = CurrentStatement() + ": " + why;
    failures_.push_back(line);
    note_sink_(line);
}

void ActionRunner::Skip(const std::string& why) {
    note_sink_(CurrentStatement() + ": " + why + "; skipped");
}

void ActionRunner::Note(const std::string& line) {
    note_sink_(line);
}

std::function<void()> ActionRunner::Resumer() {
    return ResumerFor(&ActionRunner::Step);
}

std::function<void()> ActionRunner::ResumerFor(void (ActionRunner::*next)()) {
    const unsigned serial = ++wait_serial_;
    std::weak_ptr<ActionRunner*> alive = alive_;
    return [alive, serial, next] {
        const auto runner = alive.lock();
        if (!runner || (*runner)->wait_serial_ != serial) return;
        ++(*runner)->wait_serial_;  // a second call finds another serial
        // Resumed from the event loop, never from inside whatever called back.
        (*runner)->host_.After(0, [alive, next] {
            if (const auto r = alive.lock()) ((*r)->*next)();
        });
    };
}

Flow ActionRunner::WaitFor(int ms) {
    host_.After(ms, Resumer());
    return Flow::Wait;
}

}  // namespace quom
