/*
 * Adapts the editor core's host calls to the Qt front end. Each mirroring call and each
 * refresh-timer call goes to one attached window and does nothing while that window's pointer is
 * null, so the core may call it before Attach. Questions to the user go through the injected
 * Dialogs object. Strings and paths are turned into QString on the way in, and the answers are
 * turned back on the way out. StartProgram finds a bare program name itself before starting a
 * detached process, and EndProgram closes the main window before quitting the event loop.
 */
#include "editor/shell/qt/qt_editor_host.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include "editor/actions/qt/tform5.h"
#include "editor/shell/qt/tform1.h"
#include "editor/shell/qt/tform2.h"
#include "editor/shell/qt/tform3.h"
#include "editor/shell/qt/tform4.h"
#include "pageview/qt/model_text.h"

namespace quom {

namespace {

// QString::fromStdString reads the bytes as UTF-8; every std::string the core passes to Qt goes
// through here.
QString Utf8(const std::string& text) {
    return QString::fromStdString(text);
}

// Aggregate order: title, filter, starting file name as a QString path, preview flag.
FileDialogRequest Request(const FileDialogSetup& setup) {
    return {Utf8(setup.title), Utf8(setup.filter), FromPath(setup.file_name), setup.preview};
}

// A cancelled dialog stays nullopt; only a chosen name becomes a path.
std::optional<std::filesystem::path> PathOf(const std::optional<QString>& chosen) {
    if (!chosen) return std::nullopt;
    return ToPath(*chosen);
}

// The file the system would start for a bare name, as Windows looks for it: the
// program's own folder first, then the current folder, then the search path.
QString FindProgram(const QString& program_folder, const QString& program) {
    // Example: for "helper" with program folder /app, /app/helper wins even if the current folder
    // has one too; a candidate must be a file and executable.
    for (const QString& folder : {program_folder, QDir::currentPath()}) {
        const QFileInfo candidate(QDir(folder), program);
        if (candidate.isFile() && candidate.isExecutable()) return candidate.absoluteFilePath();
    }
    // Neither folder had it, so the search path is tried; an empty result means not found, which
    // StartProgram turns into false.
    return QStandardPaths::findExecutable(program);
}

}  // namespace

std::filesystem::path RunningProgramFile() {
    return ToPath(QCoreApplication::applicationFilePath());
}

// The source is stored and called on every ProgramFile() call, not once here.
QtEditorHost::QtEditorHost(Dialogs& dialogs, ProgramFileSource program_file)
    : dialogs_(dialogs), program_file_(std::move(program_file)) {}

void QtEditorHost::ShowItem(const PageItem& item) {
    if (windows_.form1 != nullptr) windows_.form1->MirrorItem(item);
}

// The page argument is not used: Panel1 redraws the page TForm1 built it with.
void QtEditorHost::ShowPage(const Page&) {
    if (windows_.form1 != nullptr) windows_.form1->Panel1()->Mirror();
}

void QtEditorHost::ShowPageSize(const Page& page) {
    if (windows_.form1 != nullptr) windows_.form1->MirrorPageSize(page);
}

void QtEditorHost::ShowPanel(const PropertyPanel& panel, unsigned fields) {
    if (windows_.form1 != nullptr) windows_.form1->MirrorPanel(panel, fields);
}

void QtEditorHost::ShowTool(Tool tool) {
    if (windows_.form1 != nullptr) windows_.form1->MirrorTool(tool);
}

// The prefix is model text, so it is converted with FromModelText rather than Utf8.
void QtEditorHost::ShowIdKind(std::string_view prefix) {
    if (windows_.form2 != nullptr) windows_.form2->SetKindPrefix(FromModelText(prefix));
}

void QtEditorHost::ShowSizeSample(const SizeSample& sample) {
    if (windows_.form4 != nullptr) windows_.form4->ShowSample(sample);
}

void QtEditorHost::ShowEventLines(const std::vector<std::string>& lines) {
    if (windows_.form5 != nullptr) windows_.form5->ShowLines(lines);
}

void QtEditorHost::AppendEventLine(const std::string& line) {
    if (windows_.form5 != nullptr) windows_.form5->AppendLine(line);
}

// QTimer::start on a running timer restarts it with the new interval.
void QtEditorHost::StartRefreshTimer(int ms) {
    if (windows_.form1 != nullptr) windows_.form1->Timer1()->start(ms);
}

void QtEditorHost::StopRefreshTimer() {
    if (windows_.form1 != nullptr) windows_.form1->Timer1()->stop();
}

std::filesystem::path QtEditorHost::ProgramFile() const {
    return program_file_();
}

bool QtEditorHost::StartProgram(const std::string& program,
                                const std::filesystem::path& program_folder) {
    // The process gets no arguments and the current folder as its working folder; false covers
    // both not found and failed to start.
    const QString file = FindProgram(FromPath(program_folder), Utf8(program));
    if (file.isEmpty()) return false;
    return QProcess::startDetached(file, {}, QDir::currentPath());
}

void QtEditorHost::EndProgram() {
    // The main window is closed before the event loop is told to quit; without form1 only quit()
    // happens.
    if (windows_.form1 != nullptr) windows_.form1->close();
    QCoreApplication::quit();
}

void QtEditorHost::ShowMessage(const std::string& text) {
    dialogs_.ShowMessage(Utf8(text));
}

void QtEditorHost::ShowError(const std::string& text) {
    dialogs_.ShowError(Utf8(text));
}

Answer QtEditorHost::Confirm(const std::string& text) {
    return dialogs_.Confirm(Utf8(text));
}

std::optional<std::filesystem::path> QtEditorHost::ChooseFileToOpen(const FileDialogSetup& setup) {
    return PathOf(dialogs_.OpenFile(Request(setup)));
}

std::optional<std::filesystem::path> QtEditorHost::ChooseFileToSave(const FileDialogSetup& setup) {
    return PathOf(dialogs_.SaveFile(Request(setup)));
}

std::string QtEditorHost::InputBox(std::string_view caption, std::string_view prompt,
                                   std::string_view default_text) {
    // All three texts and the answer use the model-text conversions, keeping the core's text form
    // both ways.
    return ToModelText(dialogs_.InputBox(FromModelText(caption), FromModelText(prompt),
                                         FromModelText(default_text)));
}

std::optional<Colour> QtEditorHost::ChooseColour(Colour initial) {
    return dialogs_.ChooseColour(initial);
}

// Only the three modal dialogs map to a form; the return after the switch covers a value outside
// the listed enumerators.
QDialog* QtEditorHost::Window(EditorWindow window) const {
    switch (window) {
        case EditorWindow::IdDialog:
            return windows_.form2;
        case EditorWindow::SizeDialog:
            return windows_.form4;
        case EditorWindow::EventEditor:
            return windows_.form5;
    }
    return nullptr;
}

void QtEditorHost::ShowModal(EditorWindow window) {
    // A window not yet attached is skipped silently.
    if (QDialog* dialog = Window(window)) dialogs_.ShowModal(*dialog);
}

void QtEditorHost::CloseModal(EditorWindow window) {
    // accept() ends that dialog's modal loop with the Accepted result.
    if (QDialog* dialog = Window(window)) dialog->accept();
}

void QtEditorHost::ShowAbout() {
    // The about box runs its own exec() rather than the dialog layer's ShowModal.
    if (windows_.form3 != nullptr) windows_.form3->exec();
}

}  // namespace quom
