/*
 * Carries out the file statements through the standard library: copying, renaming and deleting
 * files, and testing for a plain file. Each refusal or failure comes back as an Answer whose text
 * names the path through ShownPath. CopyFile checks the source and the resolved target before any
 * byte moves. CopyThroughTemporary then streams the source into a FileReplacement and commits it
 * only once every chunk is written. Rename and Delete look at the entry itself with
 * symlink_status, so a link is judged as a link and not as what it leads to.
 */
#include "player/core/file_system.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "editor/page/atomic_file.h"
#include "player/core/file_system_platform.h"

namespace quom {

namespace fs = std::filesystem;

namespace {

// Read and written 64 KiB at a time (1 << 16 bytes).
constexpr std::size_t kCopyChunk = 1 << 16;

std::string NotFound(const fs::path& path) {
    return ShownPath(path) + " does not exist";
}

// What a path that is no plain file is, for the message that refuses it.
std::string KindOfNonFile(const fs::file_type type) {
    switch (type) {
        case fs::file_type::directory:
            return "a folder";
        case fs::file_type::fifo:
            return "a pipe";
        case fs::file_type::socket:
            return "a socket";
        case fs::file_type::block:
        case fs::file_type::character:
            return "a device";
        default:
            return "not a plain file";
    }
}

// Closes the stream when the File owning it goes, so every early return of the copy closes the
// source.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// error is an errno value; callers pass errno straight after the failing call, before anything
// else can change it.
std::string Because(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

// Copies from over target through a new file beside target, put in place only when
// every byte is written.
Answer CopyThroughTemporary(const fs::path& from, const fs::path& target) {
    File in(file_statements::OpenForReading(from));
    if (!in) return Answer::Error(Because("cannot read " + ShownPath(from), errno));
    FileReplacement out(target);
    if (const std::error_code error = out.Open()) {
        return Answer::Error("cannot write beside " + ShownPath(target) + ": " + error.message());
    }
    std::string chunk(kCopyChunk, '\0');
    std::uint64_t position = 0;
    for (;;) {
        // A short count means end of file or a read error, and ferror below tells which. position
        // is the target offset, so a 100000-byte file is written as 65536 bytes at 0, then 34464
        // bytes at 65536.
        const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), in.get());
        if (got > 0) {
            if (const std::error_code error = out.WriteAt(position, chunk.data(), got))
                return Answer::Error("cannot write " + ShownPath(target) + ": " + error.message());
            position += got;
        }
        if (got < chunk.size()) {
            if (std::ferror(in.get()))
                return Answer::Error(Because("cannot read " + ShownPath(from), errno));
            break;
        }
    }
    // As cp does: a copied program stays runnable, a private file private.
    std::error_code ignored;
    out.SetPermissions(fs::status(from, ignored).permissions());
    if (const std::error_code error = out.Commit())
        return Answer::Error("cannot replace " + ShownPath(target) + ": " + error.message());
    return Answer::Ok();
}

}  // namespace

// make_preferred turns separators into the system's own (backslashes on Windows), and the
// u8string's bytes are copied unchanged into a std::string.
std::string ShownPath(const fs::path& path) {
    fs::path shown = path;
    shown.make_preferred();
    const std::u8string text = shown.u8string();
    return std::string(text.begin(), text.end());
}

Answer SystemFileSystem::CopyFile(const fs::path& from, const fs::path& to) {
    std::error_code error;
    // status follows links, so a link to a plain file is copied as that file. A missing source and
    // a failed status both read as not existing.
    const fs::file_status source = fs::status(from, error);
    if (!fs::exists(source)) return Answer::Error(NotFound(from));
    if (!fs::is_regular_file(source)) {
        return Answer::Error(ShownPath(from) + " is " + KindOfNonFile(source.type()));
    }
    fs::path target = to;
    // Copying /a/x.txt to the folder /b writes /b/x.txt; a to that is no folder is taken as the
    // file name itself.
    if (fs::is_directory(to, error)) target = to / from.filename();
    // Opening the target for writing would empty the very file being read.
    if (fs::exists(target, error) && fs::equivalent(from, target, error)) {
        return Answer::Error(ShownPath(to) + " is the file itself");
    }
    // An existing folder, pipe or device at the target is refused here, before anything is opened
    // beside it.
    const fs::file_status existing = fs::status(target, error);
    if (fs::exists(existing) && !fs::is_regular_file(existing)) {
        return Answer::Error(ShownPath(target) + " is " + KindOfNonFile(existing.type()));
    }
    return CopyThroughTemporary(from, target);
}

Answer SystemFileSystem::Rename(const fs::path& from, const fs::path& to) {
    std::error_code error;
    // symlink_status judges the entry itself, so a dangling link can be renamed, and a dangling
    // link at to still blocks the rename.
    if (!fs::exists(fs::symlink_status(from, error))) return Answer::Error(NotFound(from));
    if (fs::exists(fs::symlink_status(to, error))) {
        return Answer::Error(ShownPath(to) + " exists already");
    }
    fs::rename(from, to, error);
    if (error)
        return Answer::Error("cannot rename it to " + ShownPath(to) + ": " + error.message());
    return Answer::Ok();
}

Answer SystemFileSystem::Delete(const fs::path& path) {
    std::error_code error;
    // Under symlink_status a link to a folder is not a folder, so the link itself is deleted and
    // the folder it leads to stays.
    const fs::file_status status = fs::symlink_status(path, error);
    if (!fs::exists(status)) return Answer::Error(NotFound(path));
    if (fs::is_directory(status)) {
        return Answer::Error(ShownPath(path) + " is a folder; only files are deleted");
    }
    if (!fs::remove(path, error)) {
        return Answer::Error("cannot delete " + ShownPath(path) + ": " + error.message());
    }
    return Answer::Ok();
}

bool SystemFileSystem::IsFile(const fs::path& path) {
    std::error_code error;
    // Follows links; any error (a missing path, no permission) counts as not a file.
    return fs::is_regular_file(path, error);
}

}  // namespace quom
