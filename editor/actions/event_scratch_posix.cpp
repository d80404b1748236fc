// The scratch file on POSIX: a folder opened once and checked through its handle,
// the file opened relative to it, neither through a link.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "editor/actions/event_scratch.h"
#include "editor/page/quom_error.h"

namespace quom {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(int err, IoAction action) {
    throw IoError(IoCodeFromErrno(err, action));
}

// Closes a descriptor when it goes out of scope.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor& operator=(Descriptor&&) = delete;
    int get() const { return fd_; }
    // Closes now, reporting a failed close (a late write error) as errno.
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

// A folder only the user can reach into: a real folder of the user's, with no
// permission for group or others.
bool IsPrivateFolder(const struct stat& st) {
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

bool IsUsableRuntimeFolder(const char* dir) {
    if (dir == nullptr || dir[0] != '/') return false;
    struct stat st;
    return ::lstat(dir, &st) == 0 && IsPrivateFolder(st);
}

// The folder, opened without following a link at its last step, after checking
// through the open handle that it is private.
Descriptor OpenFolder(const fs::path& folder) {
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (dir.get() < 0) {
        if (errno == ELOOP || errno == ENOTDIR) throw IoError(kIoAccessDenied);
        Fail(errno, IoAction::Open);
    }
    struct stat st;
    if (::fstat(dir.get(), &st) != 0) Fail(errno, IoAction::Open);
    if (!IsPrivateFolder(st)) throw IoError(kIoAccessDenied);
    return dir;
}

// The scratch file opened in folder without following a link, refused unless it
// is a plain file of the user's with only this one name.
Descriptor OpenScratch(const fs::path& folder, int flags, IoAction action) {
    const Descriptor dir = OpenFolder(folder);
    // O_NONBLOCK keeps a FIFO under the name from stalling the open; the check
    // below refuses it.
    Descriptor file(
        ::openat(dir.get(), kEventScratchName, flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    if (file.get() < 0) {
        // A link, or a pipe or device that no one answers: no plain file either way.
        if (errno == ELOOP || errno == ENXIO) throw IoError(kIoAccessDenied);
        Fail(errno, action);
    }
    struct stat st;
    if (::fstat(file.get(), &st) != 0) Fail(errno, action);
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1) {
        throw IoError(kIoAccessDenied);
    }
    const int status = ::fcntl(file.get(), F_GETFL);
    if (status < 0 || ::fcntl(file.get(), F_SETFL, status & ~O_NONBLOCK) != 0) {
        Fail(errno, action);
    }
    return file;
}

}  // namespace

fs::path EventScratchFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (IsUsableRuntimeFolder(runtime)) return fs::path(runtime);

    const char* tmp = std::getenv("TMPDIR");
    const fs::path base = (tmp != nullptr && tmp[0] == '/') ? fs::path(tmp) : fs::path("/tmp");
    const fs::path folder = base / ("quom-" + std::to_string(::geteuid()));
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) Fail(errno, IoAction::Create);
    // Whether just made or found, the folder must be the user's own.
    struct stat st;
    if (::lstat(folder.c_str(), &st) != 0) Fail(errno, IoAction::Open);
    if (!IsPrivateFolder(st)) throw IoError(kIoAccessDenied);
    return folder;
}

void WriteEventScratch(const fs::path& folder, std::string_view text) {
    // Not truncated on opening: a file that fails the checks stays as it was.
    Descriptor file = OpenScratch(folder, O_WRONLY | O_CREAT, IoAction::Create);
    if (::ftruncate(file.get(), 0) != 0) Fail(errno, IoAction::Create);
    const std::string bytes = std::string(text) + "\r\n";
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(file.get(), bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Fail(errno, IoAction::Create);
        written += static_cast<std::size_t>(n);
    }
    if (!file.Close()) Fail(errno, IoAction::Create);
}

std::string ReadEventScratch(const fs::path& folder) {
    const Descriptor file = OpenScratch(folder, O_RDONLY, IoAction::Open);
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Fail(errno, IoAction::Open);
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    if (bytes.ends_with("\r\n")) bytes.resize(bytes.size() - 2);
    return bytes;
}

}  // namespace quom
