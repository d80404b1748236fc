/*
 * Carries out each statement of an action: a handler resolves its argument against the shown
 * page's folder, hands the work to the host, the devices or the file operations, and turns their
 * Answer into a skip or a failure through Report. Handlers return Flow::Next to go on at once,
 * Flow::Wait when a callback given run.Resumer() continues the action later (WaitWav, Message),
 * and Flow::Stop after Exit. Copy1 and Copy2 only store paths on the runner, which CopyDone and
 * RenameDone use later. The table at the end binds each vocabulary name to the function of that
 * name, and FindStatement looks names up in it.
 */
#include "player/core/statements.h"

#include <algorithm>
#include <array>

#include "editor/actions/action_paths.h"
#include "editor/actions/action_vocabulary.h"
#include "editor/actions/wait_time.h"
#include "editor/page/code_page.h"

namespace quom {

namespace fs = std::filesystem;

namespace {

// Strips spaces, tabs, carriage returns and line feeds from both ends, so " \t" gives "".
std::string Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

// The file an argument names, or nothing when the statement is skipped or failed.
std::optional<fs::path> NamedPath(ActionRunner& run, const std::string& argument) {
    if (argument.empty()) {
        run.Skip("no file named");
        return std::nullopt;
    }
    // A path the resolver rejects fails the statement with the resolver's own text; every caller
    // then returns Flow::Next.
    ActionPath path = ResolveActionPath(argument, run.host().PageFolder());
    if (!path.error.empty()) {
        run.Fail(path.error);
        return std::nullopt;
    }
    return std::move(path.path);
}

// Like NamedPath, but it also fails when the path is not a plain file, so a folder or a missing
// name fails here before any device is asked.
std::optional<fs::path> ExistingFile(ActionRunner& run, const std::string& argument) {
    std::optional<fs::path> path = NamedPath(run, argument);
    if (path && !run.files().IsFile(*path)) {
        run.Fail(ShownPath(*path) + " does not exist");
        return std::nullopt;
    }
    return path;
}

// Skipped when it is not here, failed when it refused.
Flow Report(ActionRunner& run, const Answer& answer) {
    // Every status gives Flow::Next, so a refused statement never stops the statements after it.
    switch (answer.status) {
        case Answer::Status::Done:
            break;
        case Answer::Status::Unavailable:
            run.Skip(answer.detail);
            break;
        case Answer::Status::Failed:
            run.Fail(answer.detail);
            break;
    }
    return Flow::Next;
}

// Does nothing, and the action goes on.
Flow NONE(ActionRunner&, const std::string&) {
    return Flow::Next;
}

// The file is not checked here; ShowPage reports a page that cannot be loaded.
Flow StartPage(ActionRunner& run, const std::string& argument) {
    const std::optional<fs::path> file = NamedPath(run, argument);
    if (!file) return Flow::Next;
    return Report(run, run.host().ShowPage(*file));
}

Flow Wav(ActionRunner& run, const std::string& argument) {
    const std::optional<fs::path> file = ExistingFile(run, argument);
    if (!file) return Flow::Next;
    // The action goes on while the sound plays; a sound that cannot be played is
    // only noted, as its action may be long over.
    std::weak_ptr<ActionRunner*> alive = run.Alive();
    // Copied now, so a later note still names this statement after the runner has moved on to
    // others.
    const std::string statement = run.CurrentStatement();
    return Report(run, run.devices().sound.Play(*file, [alive, statement](std::string failure) {
        const auto runner = alive.lock();
        if (runner && !failure.empty()) (*runner)->Note(statement + ": " + failure);
    }));
}

// Waits until the sound ends: the callback records any failure on the runner if it still exists,
// and calls resume either way.
Flow WaitWav(ActionRunner& run, const std::string& argument) {
    const std::optional<fs::path> file = ExistingFile(run, argument);
    if (!file) return Flow::Next;
    std::weak_ptr<ActionRunner*> alive = run.Alive();
    std::function<void()> resume = run.Resumer();
    const Answer answer = run.devices().sound.Play(*file, [alive, resume](std::string failure) {
        const auto runner = alive.lock();
        if (runner && !failure.empty()) (*runner)->Fail(failure);
        resume();
    });
    // A sound refused at once is reported and the action continues without waiting.
    if (!answer.done()) return Report(run, answer);
    return Flow::Wait;
}

Flow Midi(ActionRunner& run, const std::string& argument) {
    const std::optional<fs::path> file = ExistingFile(run, argument);
    if (!file) return Flow::Next;
    return Report(run, run.devices().midi.Play(*file));
}

Flow PauseMidi(ActionRunner& run, const std::string&) {
    return Report(run, run.devices().midi.Pause());
}

Flow StopMidi(ActionRunner& run, const std::string&) {
    return Report(run, run.devices().midi.Stop());
}

// A file the whole argument names is opened: a program is started, any other file
// opened with the system's application for it. Otherwise the argument is a command
// line: a program (from the page's folder or the search path) and its arguments.
Flow Shell(ActionRunner& run, const std::string& argument) {
    // An argument of blanks only is skipped, like an empty one.
    if (Trimmed(argument).empty()) {
        run.Skip("no program named");
        return Flow::Next;
    }
    PlayerHost& host = run.host();
    const fs::path folder = host.PageFolder();
    const ActionPath whole = ResolveActionPath(argument, folder);
    std::error_code error;
    // Tried first as one path, so an existing "read me.txt" is opened whole rather than split into
    // "read" and "me.txt"; an error from exists counts as not existing.
    if (whole.error.empty() && fs::exists(whole.path, error)) {
        return Report(run, host.Open(whole.path, folder));
    }
    std::vector<std::string> words = SplitCommand(argument);
    if (words.empty()) {
        run.Skip("no program named");
        return Flow::Next;
    }
    const std::string name = words.front();
    words.erase(words.begin());
    // Only the program's name goes through the resolver; a rejected name fails the statement.
    const ActionPath local = ResolveActionPath(name, folder);
    if (!local.error.empty()) {
        run.Fail(local.error);
        return Flow::Next;
    }
    // The arguments are converted from code page bytes to UTF-8 before they reach the host.
    for (std::string& word : words) word = CodePageToUtf8(word);
    // A name with a folder in it means that file; a bare name is also looked for on
    // the search path.
    const bool bare = name.find_first_of("/\\") == std::string::npos;
    // For example "tools/run.exe a" always starts tools/run.exe under the page's folder, while
    // "notepad a" uses the page folder's notepad only when that file exists, and otherwise passes
    // the name through PageTextPath.
    const fs::path program =
        !bare || run.files().IsFile(local.path) ? local.path : PageTextPath(name);
    return Report(run, host.StartProgram(program, words, folder));
}

Flow CDEject(ActionRunner& run, const std::string&) {
    return Report(run, run.devices().cd.Eject());
}

Flow PlayCD(ActionRunner& run, const std::string&) {
    return Report(run, run.devices().cd.Play());
}

Flow StopCD(ActionRunner& run, const std::string&) {
    return Report(run, run.devices().cd.Stop());
}

Flow NextCD(ActionRunner& run, const std::string&) {
    return Report(run, run.devices().cd.Next());
}

Flow PrevCD(ActionRunner& run, const std::string&) {
    return Report(run, run.devices().cd.Previous());
}

Flow Minimize(ActionRunner& run, const std::string&) {
    return Report(run, run.host().Minimize());
}

Flow Beep(ActionRunner& run, const std::string&) {
    run.host().Beep();
    return Flow::Next;
}

// Waits until the message box is closed, which calls the resumer.
Flow Message(ActionRunner& run, const std::string& argument) {
    if (argument.empty()) {
        run.Skip("no text");
        return Flow::Next;
    }
    run.host().ShowMessage(argument, run.Resumer());
    return Flow::Wait;
}

// A skipped or failed Copy1 stores nothing and clears any earlier path, so a CopyDone after it
// fails.
Flow Copy1(ActionRunner& run, const std::string& argument) {
    run.copy_from = NamedPath(run, argument);
    return Flow::Next;
}

Flow Copy2(ActionRunner& run, const std::string& argument) {
    run.copy_to = NamedPath(run, argument);
    return Flow::Next;
}

// The stored pair is not cleared afterwards, so a second CopyDone or RenameDone uses the same two
// paths again.
Flow CopyDone(ActionRunner& run, const std::string&) {
    if (!run.copy_from || !run.copy_to) {
        run.Fail("needs a Copy1 and a Copy2 file before it");
        return Flow::Next;
    }
    return Report(run, run.files().CopyFile(*run.copy_from, *run.copy_to));
}

Flow RenameDone(ActionRunner& run, const std::string&) {
    if (!run.copy_from || !run.copy_to) {
        run.Fail("needs a Copy1 and a Copy2 file before it");
        return Flow::Next;
    }
    return Report(run, run.files().Rename(*run.copy_from, *run.copy_to));
}

// Existence is not checked here; the file operation reports a missing file.
Flow Delete(ActionRunner& run, const std::string& argument) {
    const std::optional<fs::path> path = NamedPath(run, argument);
    if (!path) return Flow::Next;
    return Report(run, run.files().Delete(*path));
}

Flow Mkdir(ActionRunner& run, const std::string& argument) {
    // Checked before NamedPath so that the skip says "no folder named" rather than "no file
    // named".
    if (argument.empty()) {
        run.Skip("no folder named");
        return Flow::Next;
    }
    const std::optional<fs::path> path = NamedPath(run, argument);
    if (!path) return Flow::Next;
    return Report(run, run.files().MakeFolder(*path));
}

// ReadWaitTime decides whether the argument waits, is skipped or fails; a valid time returns
// whatever flow WaitFor gives.
Flow Wait(ActionRunner& run, const std::string& argument) {
    const WaitTime time = ReadWaitTime(argument);
    switch (time.outcome) {
        case WaitTime::Outcome::Wait:
            return run.WaitFor(time.ms);
        case WaitTime::Outcome::Skip:
            run.Skip(time.why);
            break;
        case WaitTime::Outcome::Fail:
            run.Fail(time.why);
            break;
    }
    return Flow::Next;
}

// Flow::Stop ends the action, so nothing after Exit runs.
Flow Exit(ActionRunner& run, const std::string&) {
    run.host().Exit();
    return Flow::Stop;
}

// A handler for each statement of the vocabulary, found by the statement's name.
#define QUOM_BIND_HANDLER(name, argument, reach) StatementRow{#name, name},
// Each vocabulary entry becomes a row pairing its name as text with the function of exactly that
// name, so a statement added to the list without a function here does not compile.
constexpr std::array kStatements{QUOM_ACTION_STATEMENTS(QUOM_BIND_HANDLER)};
#undef QUOM_BIND_HANDLER

}  // namespace

// A view of the constant array, valid for the whole program.
std::span<const StatementRow> StatementTable() {
    return kStatements;
}

// A linear search with exact, case-sensitive comparison.
const StatementRow* FindStatement(std::string_view name) {
    const auto* row = std::find_if(kStatements.begin(), kStatements.end(),
                                   [name](const StatementRow& r) { return r.name == name; });
    return row == kStatements.end() ? nullptr : row;
}

// Traced: say "a ""b"" c" d gives three words: say, then a "b" c, then d.
std::vector<std::string> SplitCommand(std::string_view command) {
    std::vector<std::string> words;
    std::string word;
    bool in_word = false;
    bool quoted = false;
    for (std::size_t i = 0; i < command.size(); ++i) {
        const char c = command[i];
        if (c == '"') {
            // Doubled quotes count only inside quotes; outside, "" opens and closes quotes at once
            // and gives an empty word.
            if (quoted && i + 1 < command.size() && command[i + 1] == '"') {
                word += '"';
                ++i;
            } else {
                quoted = !quoted;
            }
            in_word = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
            if (in_word) words.push_back(std::move(word));
            word.clear();
            in_word = false;
        } else {
            word += c;
            in_word = true;
        }
    }
    // An unclosed quote keeps everything to the end in the last word.
    if (in_word) words.push_back(std::move(word));
    return words;
}

}  // namespace quom
