/*
 * Implements the scripted dialog layer. Each dialog method first appends a Shown record to shown.
 * Methods that need an answer then pop the front of their own queue through TakeFront, and fall
 * back to a cancel-like value once the queue is spent. Open and save dialogs share the files queue
 * through NextFile, which also keeps the request in last_file_dialog. ShowModal runs the next
 * windows step against the live dialog.
 */
#include "tests/editor/scripted_dialogs.h"

#include <QDialog>

namespace quom {

namespace {

template <typename T>
T TakeFront(std::deque<T>& answers, const T& when_empty) {
    // An empty queue returns the fallback and pops nothing, so a test that scripts too few answers
    // gets cancels rather than a front() on an empty deque.
    if (answers.empty()) return when_empty;
    // Copied before pop_front, because the reference front() returns would dangle after the pop.
    const T answer = answers.front();
    answers.pop_front();
    return answer;
}

}  // namespace

std::vector<QString> ScriptedDialogs::Texts(Kind kind) const {
    std::vector<QString> texts;
    for (const Shown& s : shown) {
        if (s.kind == kind) texts.push_back(s.text);
    }
    return texts;
}

void ScriptedDialogs::ShowMessage(const QString& text) {
    shown.push_back({Kind::Message, QString::fromLatin1(kProgramTitle), text});
}

void ScriptedDialogs::ShowError(const QString& text) {
    shown.push_back({Kind::Error, QString::fromLatin1(kProgramTitle), text});
}

Answer ScriptedDialogs::Confirm(const QString& text) {
    shown.push_back({Kind::Confirm, QStringLiteral("Confirm"), text});
    return TakeFront(confirms, Answer::Cancel);
}

std::optional<QString> ScriptedDialogs::NextFile(Kind kind, const FileDialogRequest& setup) {
    // File dialogs record the filter in the text field, so Texts(Kind::OpenFile) returns filters,
    // not prompts.
    shown.push_back({kind, setup.title, setup.filter});
    last_file_dialog = setup;
    return TakeFront<std::optional<QString>>(files, std::nullopt);
}

std::optional<QString> ScriptedDialogs::OpenFile(const FileDialogRequest& setup) {
    return NextFile(Kind::OpenFile, setup);
}

std::optional<QString> ScriptedDialogs::SaveFile(const FileDialogRequest& setup) {
    return NextFile(Kind::SaveFile, setup);
}

QString ScriptedDialogs::InputBox(const QString& caption, const QString& prompt,
                                  const QString& default_text) {
    shown.push_back({Kind::InputBox, caption, prompt});
    // A std::nullopt entry and a spent queue both give default_text, so InputBox cannot report a
    // cancel: it reads as if the default were accepted.
    return TakeFront<std::optional<QString>>(inputs, std::nullopt).value_or(default_text);
}

std::optional<Colour> ScriptedDialogs::ChooseColour(Colour initial) {
    shown.push_back({Kind::Colour, QString(), QString()});
    colour_dialog_starts.push_back(initial);
    return TakeFront<std::optional<Colour>>(colours, std::nullopt);
}

void ScriptedDialogs::ShowModal(QDialog& window) {
    shown.push_back({Kind::Window, window.windowTitle(), QString()});
    window.show();
    if (!windows.empty()) {
        // Copied and popped before it runs, so a step that opens a nested modal window hands that
        // window the next queued step, not this one again.
        const std::function<void(QDialog&)> step = windows.front();
        windows.pop_front();
        step(window);
    }
    // A window the step already closed, for example by clicking an ID, is left alone. Otherwise it
    // is closed here, so no dialog stays open after ShowModal returns.
    if (window.isVisible()) window.close();
}

}  // namespace quom
