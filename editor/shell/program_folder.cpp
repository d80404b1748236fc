/*
 * Finds the running program's folder from its native path and builds folders below it by plain
 * concatenation. StartSibling enters one of those folders and then starts a program found there,
 * without waiting for it. TestFolder uses the kit's own folder unless it exists but is not
 * writable, in which case it uses a per-user cache folder. A folder that cannot be entered becomes
 * an IoError built from errno, while a missing program is skipped without a word.
 */
#include "program_folder.h"

#include <cerrno>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "quom_error.h"

namespace quom {

namespace {

// On Windows a drive colon also ends the folder part, so "C:quom" splits right after the colon.
bool IsFolderBreak(QChar c) {
#ifdef Q_OS_WIN
    return c == u'\\' || c == u':';
#else
    return c == u'/';
#endif
}

// The file the system would start for a bare name: the program's own folder
// first, then the current directory, then the search path.
QString FindSibling(const QString& program_folder, const QString& program) {
    // Only the program folder and the current directory are checked by hand; QStandardPaths
    // searches the path and returns an empty string when nothing is found.
    for (const QString& folder : {program_folder, QDir::currentPath()}) {
        const QFileInfo candidate(QDir(folder), program);
        if (candidate.isFile() && candidate.isExecutable()) return candidate.absoluteFilePath();
    }
    return QStandardPaths::findExecutable(program);
}

}  // namespace

QChar PathSeparator() {
#ifdef Q_OS_WIN
    return u'\\';
#else
    return u'/';
#endif
}

QString ProgramFolderOf(const QString& program_path) {
    qsizetype last = program_path.size() - 1;
    while (last >= 0 && !IsFolderBreak(program_path[last])) --last;
    if (last < 0) return QString();
    // The separator is kept at a root or after a colon or another separator: "/quom" gives "/" and
    // "C:\quom" gives "C:\", while "/opt/kit/quom" drops it and gives "/opt/kit".
    const bool keep_separator =
        program_path[last] != PathSeparator() || last == 0 || IsFolderBreak(program_path[last - 1]);
    return program_path.left(keep_separator ? last + 1 : last);
}

QString ProgramFolder() {
    // Qt gives the path with "/"; converting it first lets the backslash rule apply on Windows.
    return ProgramFolderOf(QDir::toNativeSeparators(QCoreApplication::applicationFilePath()));
}

QString SiblingFolder(const QString& program_folder, const QString& name) {
    return program_folder + PathSeparator() + name;
}

QString TestFolder(const QString& program_folder) {
    const QString kit_folder = SiblingFolder(program_folder, QString::fromLatin1(kTestFolder));
    const QFileInfo kit(kit_folder);
    // A missing kit folder is returned as it is; only an existing, read-only one sends Test to the
    // cache.
    if (!kit.isDir() || kit.isWritable()) return kit_folder;
    const QString own = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                        QStringLiteral("/quom-kit/") + QString::fromLatin1(kTestFolder);
    QDir().mkpath(own);
    return QDir::toNativeSeparators(own);
}

void ChangeDirectory(const QString& folder) {
    // errno is cleared first so that a value left by an earlier call is not reported; when
    // setCurrent fails without setting errno, ENOENT is reported.
    errno = 0;
    if (QDir::setCurrent(folder)) return;
    const int err = errno != 0 ? errno : ENOENT;
    throw IoError(IoCodeFromErrno(err, IoAction::ChangeDirectory));
}

void StartSibling(const QString& program_folder, const QString& folder, const QString& program) {
    // The folder is entered before the search, so FindSibling's current-directory candidate is the
    // folder just entered.
    ChangeDirectory(folder);
    const QString file = FindSibling(program_folder, program);
    if (file.isEmpty()) return;
    // The started program runs in the folder just entered; the result of startDetached is not
    // looked at.
    QProcess::startDetached(file, {}, QDir::currentPath());
}

}  // namespace quom
