#include "file_system.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace quom {

namespace fs = std::filesystem;

namespace {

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

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File OpenForReading(const fs::path& path) {
#ifdef _WIN32
    return File(_wfopen(path.c_str(), L"rb"));
#else
    return File(std::fopen(path.c_str(), "rb"));
#endif
}

// A file that did not exist before, so nothing of someone else's is written over.
File CreateNew(const fs::path& path) {
#ifdef _WIN32
    const int fd =
        _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    return File(fd < 0 ? nullptr : _fdopen(fd, "wb"));
#else
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    File file(fdopen(fd, "wb"));
    if (!file) close(fd);
    return file;
#endif
}

std::string Because(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

// Copies from over target through a new file beside target.
Answer CopyThroughTemporary(const fs::path& from, const fs::path& target) {
    File in = OpenForReading(from);
    if (!in) return Answer::Error(Because("cannot read " + ShownPath(from), errno));
    fs::path temporary;
    File out;
    for (int attempt = 0; attempt < 100 && !out; ++attempt) {
        temporary = target;
        temporary += ".copy" + std::to_string(attempt);
        out = CreateNew(temporary);
        if (!out && errno != EEXIST) break;
    }
    if (!out) return Answer::Error(Because("cannot write beside " + ShownPath(target), errno));
    std::error_code ignored;
    auto give_up = [&](const std::string& why) {
        out.reset();
        fs::remove(temporary, ignored);
        return Answer::Error(why);
    };
    std::string chunk(kCopyChunk, '\0');
    for (;;) {
        const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), in.get());
        if (got > 0 && std::fwrite(chunk.data(), 1, got, out.get()) != got) {
            return give_up(Because("cannot write " + ShownPath(target), errno));
        }
        if (got < chunk.size()) {
            if (std::ferror(in.get()))
                return give_up(Because("cannot read " + ShownPath(from), errno));
            break;
        }
    }
    if (std::fflush(out.get()) != 0)
        return give_up(Because("cannot write " + ShownPath(target), errno));
    if (std::fclose(out.release()) != 0) {
        return give_up(Because("cannot write " + ShownPath(target), errno));
    }
    // As cp does: a copied program stays runnable, a private file private.
    fs::permissions(temporary, fs::status(from, ignored).permissions(), ignored);
    std::error_code error;
    fs::rename(temporary, target, error);
    if (error) return give_up("cannot replace " + ShownPath(target) + ": " + error.message());
    return Answer::Ok();
}

}  // namespace

std::string ShownPath(const fs::path& path) {
    fs::path shown = path;
    shown.make_preferred();
    const std::u8string text = shown.u8string();
    return std::string(text.begin(), text.end());
}

Answer SystemFileSystem::CopyFile(const fs::path& from, const fs::path& to) {
    std::error_code error;
    const fs::file_status source = fs::status(from, error);
    if (!fs::exists(source)) return Answer::Error(NotFound(from));
    if (!fs::is_regular_file(source)) {
        return Answer::Error(ShownPath(from) + " is " + KindOfNonFile(source.type()));
    }
    fs::path target = to;
    if (fs::is_directory(to, error)) target = to / from.filename();
    // Opening the target for writing would empty the very file being read.
    if (fs::exists(target, error) && fs::equivalent(from, target, error)) {
        return Answer::Error(ShownPath(to) + " is the file itself");
    }
    const fs::file_status existing = fs::status(target, error);
    if (fs::exists(existing) && !fs::is_regular_file(existing)) {
        return Answer::Error(ShownPath(target) + " is " + KindOfNonFile(existing.type()));
    }
    return CopyThroughTemporary(from, target);
}

Answer SystemFileSystem::Rename(const fs::path& from, const fs::path& to) {
    std::error_code error;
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

#ifdef _WIN32
// (POSIX: file_system_posix.cpp, which also judges whose folders it finds.)
Answer SystemFileSystem::MakeFolder(const fs::path& path) {
    std::error_code error;
    if (fs::is_directory(path, error)) return Answer::Ok();
    if (fs::exists(fs::symlink_status(path, error))) {
        return Answer::Error("a file named " + ShownPath(path) + " exists");
    }
    fs::create_directories(path, error);
    if (error) return Answer::Error("cannot create " + ShownPath(path) + ": " + error.message());
    return Answer::Ok();
}
#endif

bool SystemFileSystem::IsFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

}  // namespace quom
