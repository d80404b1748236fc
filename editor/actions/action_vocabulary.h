// The statement names of the action language and what each one's argument is, for
// the programs that look into action texts: the player binds its handlers to it, the
// kit's compiler finds the files a page names and the web writer what a browser can do.
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

namespace quom {

enum class ArgumentKind {
    None,          // the parentheses stay empty; anything in them is ignored
    PageFile,      // StartPage
    SoundFile,     // Wav, WaitWav
    MidiFile,      // Midi
    ProgramFile,   // Shell: a program, or a file opened with its application
    FileName,      // Copy1, Copy2, Delete
    FolderName,    // Mkdir
    Milliseconds,  // Wait
    Text,          // Message
};

// Where a statement can be carried out.
enum class StatementReach {
    Nothing,      // it does nothing anywhere
    AnyPlayer,    // in a browser too
    DesktopOnly,  // it changes files or the machine, which a page in a browser cannot
};

// Every statement, once: X(name, argument kind, reach). The name is both the word a page
// writes and the name of the player's handler, so a statement without a handler does
// not compile. Adding a statement is a row here and its handler.
#define QUOM_ACTION_STATEMENTS(X)      \
    X(NONE, None, Nothing)             \
    X(StartPage, PageFile, AnyPlayer)  \
    X(Wav, SoundFile, AnyPlayer)       \
    X(WaitWav, SoundFile, AnyPlayer)   \
    X(Midi, MidiFile, AnyPlayer)       \
    X(PauseMidi, None, AnyPlayer)      \
    X(StopMidi, None, AnyPlayer)       \
    X(Shell, ProgramFile, DesktopOnly) \
    X(CDEject, None, DesktopOnly)      \
    X(PlayCD, None, DesktopOnly)       \
    X(StopCD, None, DesktopOnly)       \
    X(NextCD, None, DesktopOnly)       \
    X(PrevCD, None, DesktopOnly)       \
    X(Minimize, None, DesktopOnly)     \
    X(Beep, None, AnyPlayer)           \
    X(Message, Text, AnyPlayer)        \
    X(Copy1, FileName, DesktopOnly)    \
    X(Copy2, FileName, DesktopOnly)    \
    X(CopyDone, None, DesktopOnly)     \
    X(RenameDone, None, DesktopOnly)   \
    X(Delete, FileName, DesktopOnly)   \
    X(Mkdir, FolderName, DesktopOnly)  \
    X(Wait, Milliseconds, AnyPlayer)   \
    X(Exit, None, AnyPlayer)

struct ActionWord {
    std::string_view name;
    ArgumentKind argument;
    StatementReach reach;
};

#define QUOM_ACTION_WORD(name, argument, reach) \
    ActionWord{#name, ArgumentKind::argument, StatementReach::reach},
inline constexpr std::array kActionVocabulary{QUOM_ACTION_STATEMENTS(QUOM_ACTION_WORD)};
#undef QUOM_ACTION_WORD

// The word spelled exactly name (names are case-sensitive), or nullptr.
constexpr const ActionWord* FindActionWord(std::string_view name) {
    const auto* found = std::find_if(kActionVocabulary.begin(), kActionVocabulary.end(),
                                     [name](const ActionWord& w) { return w.name == name; });
    return found == kActionVocabulary.end() ? nullptr : found;
}

// Whether the argument of a statement of this kind names a file a page needs when it
// plays (a page, a sound, a program), rather than one the statement makes or changes.
constexpr bool NamesNeededFile(ArgumentKind kind) {
    return kind == ArgumentKind::PageFile || kind == ArgumentKind::SoundFile ||
           kind == ArgumentKind::MidiFile || kind == ArgumentKind::ProgramFile;
}

}  // namespace quom
