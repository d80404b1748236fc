// The replacement of a file on POSIX: mkostemp beside the target (O_CREAT|O_EXCL, so no
// file that exists under the name, a link among them, is ever opened), pwrite, fchmod,
// fsync and rename.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "editor/page/atomic_file.h"
#include "editor/page/quom_error.h"

namespace quom {

namespace fs = std::filesystem;

namespace {

std::error_code Errno(int err) {
    return {err != 0 ? err : EIO, std::generic_category()};
}

// The mode the new file gets: the replaced file's, or what a new file gets by the umask;
// a runnable file may be run by whoever may read it.
mode_t ModeFor(const fs::path& target, const std::optional<fs::perms>& chosen, bool runnable) {
    struct stat old;
    mode_t mode;
    if (chosen) {
        mode = static_cast<mode_t>(*chosen) & 07777;
    } else if (::stat(target.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (runnable) mode |= (mode & 0444) >> 2;
    return mode;
}

}  // namespace

std::error_code FileReplacement::Open() {
    struct stat st;
    if (::stat(target_.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return NoPlainFileError();
        if (::access(target_.c_str(), W_OK) != 0) return Errno(errno);
    }
    const fs::path folder = target_.parent_path();
    std::string temp = ((folder.empty() ? fs::path(".") : folder) /
                        ("." + target_.filename().string() + ".XXXXXX"))
                           .string();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return Errno(errno);
    file_ = fd;
    temp_ = temp;
    return {};
}

std::error_code FileReplacement::WriteAt(std::uint64_t position, const void* data,
                                         std::size_t size) {
    if (file_ < 0) return Errno(EBADF);
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::pwrite(static_cast<int>(file_), p, size, static_cast<off_t>(position));
        if (n < 0 && errno == EINTR) continue;
        // A write that stops short without an error is a full disk or a size limit.
        if (n <= 0) return Errno(n < 0 ? errno : ENOSPC);
        p += n;
        position += static_cast<std::uint64_t>(n);
        size -= static_cast<std::size_t>(n);
    }
    return {};
}

std::error_code FileReplacement::Commit(bool runnable) {
    if (file_ < 0) return Errno(EBADF);
    // mkostemp made the file private.
    const int fd = static_cast<int>(file_);
    int err = 0;
    if (::fchmod(fd, ModeFor(target_, permissions_, runnable)) != 0) err = errno;
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    file_ = -1;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && ::rename(temp_.c_str(), target_.c_str()) != 0) err = errno;
    if (err != 0) {
        Abandon();
        return Errno(err);
    }
    temp_.clear();
    return {};
}

void FileReplacement::Abandon() {
    Close();
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

void FileReplacement::Close() {
    if (file_ >= 0) ::close(static_cast<int>(file_));
    file_ = -1;
}

int IoCodeOfReplacementError(const std::error_code& error) {
    if (error == NoPlainFileError()) return kIoAccessDenied;
    return IoCodeFromErrno(error.value(), IoAction::Create);
}

}  // namespace quom
