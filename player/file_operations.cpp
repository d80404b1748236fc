/*
 * Carries out the file statements with Qt and returns an empty string on success, or else text
 * saying why the operation was refused. A copy goes through a QSaveFile in fixed-size chunks, so
 * the target is replaced only when the whole copy is committed. A rename refuses to replace
 * anything, a deletion takes files and links but not folders, and a folder is made along with any
 * parent folders it lacks.
 */
#include "file_operations.h"

#include <filesystem>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace quom {

namespace {

// 65536 bytes per read.
constexpr qint64 kCopyChunk = 1 << 16;

// What a path that is no plain file is, for the message that refuses it.
QString KindOfNonFile(const QString& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    // The status follows links; an error gives a type that falls to the default case.
    switch (fs::status(path.toStdU16String(), error).type()) {
        case fs::file_type::directory:
            return QStringLiteral("a folder");
        case fs::file_type::fifo:
            return QStringLiteral("a pipe");
        case fs::file_type::socket:
            return QStringLiteral("a socket");
        case fs::file_type::block:
        case fs::file_type::character:
            return QStringLiteral("a device");
        default:
            return QStringLiteral("not a plain file");
    }
}

QString NotFound(const QString& path) {
    return QStringLiteral("%1 does not exist").arg(QDir::toNativeSeparators(path));
}

}  // namespace

QString CopyFileOver(const QString& from, const QString& to) {
    const QFileInfo source(from);
    if (!source.exists()) return NotFound(from);
    if (!source.isFile())
        return QStringLiteral("%1 is %2").arg(QDir::toNativeSeparators(from), KindOfNonFile(from));
    QFileInfo target(to);
    // When the target is a folder, the file goes inside it under its own name: "x.txt" copied to
    // "backup" becomes "backup/x.txt".
    if (target.isDir()) target = QFileInfo(QDir(to), source.fileName());
    // Opening the target for writing would empty the very file being read.
    if (target.exists() && target.canonicalFilePath() == source.canonicalFilePath()) {
        return QStringLiteral("%1 is the file itself").arg(QDir::toNativeSeparators(to));
    }
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) return in.errorString();
    // The target is written to a temporary file; cancelWriting leaves any earlier target
    // untouched.
    QSaveFile out(target.filePath());
    if (!out.open(QIODevice::WriteOnly)) return out.errorString();
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kCopyChunk);
        // An empty read with no error is passed over, and the loop ends on atEnd.
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            out.cancelWriting();
            return in.errorString();
        }
        if (out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            return out.errorString();
        }
    }
    // As cp does: a copied program stays runnable, a private file private.
    out.setPermissions(source.permissions());
    if (!out.commit()) return out.errorString();
    return {};
}

QString RenamePath(const QString& from, const QString& to) {
    if (!QFileInfo::exists(from)) return NotFound(from);
    // A link whose target is missing does not exist to QFileInfo::exists, so isSymLink is checked
    // too.
    if (QFileInfo::exists(to) || QFileInfo(to).isSymLink()) {
        return QStringLiteral("%1 exists already").arg(QDir::toNativeSeparators(to));
    }
    if (!QDir().rename(from, to)) {
        return QStringLiteral("cannot rename it to %1").arg(QDir::toNativeSeparators(to));
    }
    return {};
}

QString DeleteFile(const QString& path) {
    const QFileInfo info(path);
    // A link leading nowhere can still be deleted, and a link to a folder is removed as a link.
    if (!info.exists() && !info.isSymLink()) return NotFound(path);
    if (info.isDir() && !info.isSymLink()) {
        return QStringLiteral("%1 is a folder; only files are deleted")
            .arg(QDir::toNativeSeparators(path));
    }
    QFile file(path);
    if (!file.remove()) return file.errorString();
    return {};
}

QString MakeFolder(const QString& path) {
    const QFileInfo info(path);
    // A folder already there counts as success.
    if (info.isDir()) return {};
    if (info.exists()) {
        return QStringLiteral("a file named %1 exists").arg(QDir::toNativeSeparators(path));
    }
    if (!QDir().mkpath(path)) {
        return QStringLiteral("cannot create %1").arg(QDir::toNativeSeparators(path));
    }
    return {};
}

}  // namespace quom
