// The source files on POSIX: stat, O_PATH and /proc.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tools/package/source_file.h"

namespace tovo_pack {

namespace fs = std::filesystem;

namespace {

FileIdentity IdentityOfStat(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), true};
}

std::string Refused(const fs::path& path, const std::string& why) {
    return "cannot pack " + path.string() + ": " + why;
}

// What a file of mode st_mode is, for a message: "a pipe", "a device", "a socket".
std::string NotPlainKind(mode_t mode) {
    if (S_ISFIFO(mode)) return "a pipe (FIFO)";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "no plain file";
}

std::string NotPlainReason(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a folder";
    return "it is " + NotPlainKind(mode) + ", not a plain file";
}

}  // namespace

FileIdentity IdentityOf(const fs::path& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return {};
    return IdentityOfStat(st);
}

bool IsLinkToFolder(const fs::path& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) &&
           ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CheckPackableFile(const fs::path& path, const fs::path& folder, FileIdentity* identity,
                       std::string* error) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
        *error = "cannot read " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    if (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) != 0) {
        *error = Refused(path, "it is a link that leads to no file");
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        *error = Refused(path, NotPlainReason(st.st_mode));
        return false;
    }
    // Every file, not only a link: a folder on the way may be a link too.
    if (!folder.empty()) {
        std::error_code ec;
        const fs::path real = fs::canonical(path, ec);
        if (ec || !LiesWithin(real, fs::canonical(folder, ec))) {
            *error = Refused(
                path, "it leads to " + real.string() + ", outside the folder it is packed from");
            return false;
        }
    }
    *identity = IdentityOfStat(st);
    return true;
}

SourceFile::~SourceFile() {
    if (file_ >= 0) ::close(static_cast<int>(file_));
}

namespace {

// Why the file of st may not be read as the one expected; empty when it may.
std::string Unfit(const struct stat& st, const FileIdentity& expected) {
    if (!S_ISREG(st.st_mode)) return NotPlainReason(st.st_mode);
    if (expected.known && !(IdentityOfStat(st) == expected))
        return "it was replaced by another file while the package was made";
    return {};
}

// Opens the file at path for reading only once it is known to be a plain file: where
// the system can, the path is first opened without reading (O_PATH, which opens no
// device and waits on no pipe), judged, and the very file it found opened through its
// descriptor. Elsewhere O_NONBLOCK keeps a pipe from waiting, and the caller judges the
// open file. -1 with the reason in why.
int OpenPlainFile(const fs::path& path, const FileIdentity& expected, const fs::path& within,
                  std::string* why) {
    constexpr int kRead = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
#ifdef O_PATH
    const int probe = ::open(path.c_str(), O_PATH | O_CLOEXEC);
    if (probe < 0) {
        *why = std::strerror(errno);
        return -1;
    }
    struct stat st;
    *why = ::fstat(probe, &st) != 0 ? std::strerror(errno) : Unfit(st, expected);
    // Where the file found really lies, told by the system for the descriptor: a folder
    // swapped for a link during the walk cannot hide it. Without /proc the walk's own
    // check stands.
    std::error_code ec;
    const fs::path real = fs::read_symlink("/proc/self/fd/" + std::to_string(probe), ec);
    if (why->empty() && !within.empty() && !ec && !LiesWithin(real, within))
        *why = "it leads to " + real.string() + ", outside the folder it is packed from";
    int fd = -1;
    if (why->empty()) {
        fd = ::open(("/proc/self/fd/" + std::to_string(probe)).c_str(), kRead);
        // Without /proc, by its name again: the caller's fstat catches a swap.
        if (fd < 0 && errno == ENOENT) fd = ::open(path.c_str(), kRead);
        if (fd < 0) *why = std::strerror(errno);
    }
    ::close(probe);
    return fd;
#else
    (void)within;
    const int fd = ::open(path.c_str(), kRead);
    if (fd < 0) *why = std::strerror(errno);
    return fd;
#endif
}

}  // namespace

bool SourceFile::Open(const fs::path& path, const FileIdentity& expected, const fs::path& within,
                      std::string* error) {
    std::string why;
    const int fd = OpenPlainFile(path, expected, within, &why);
    // What was opened is judged again on the descriptor, never by its name.
    struct stat st;
    if (fd >= 0) why = ::fstat(fd, &st) != 0 ? std::strerror(errno) : Unfit(st, expected);
    if (!why.empty()) {
        if (fd >= 0) ::close(fd);
        *error = "cannot read " + path.string() + ": " + why;
        return false;
    }
    if (file_ >= 0) ::close(static_cast<int>(file_));
    file_ = fd;
    size_ = static_cast<std::uint64_t>(st.st_size);
    modified_ = st.st_mtime;
    permissions_ = static_cast<std::uint32_t>(st.st_mode & 07777);
    return true;
}

long SourceFile::Read(void* buffer, std::size_t size) {
    for (;;) {
        const ssize_t n = ::read(static_cast<int>(file_), buffer, size);
        if (n >= 0 || errno != EINTR) return static_cast<long>(n);
    }
}

bool SourceFile::Rewind() {
    return ::lseek(static_cast<int>(file_), 0, SEEK_SET) == 0;
}

bool SourceFile::Seek(std::uint64_t position) {
    const auto offset = static_cast<off_t>(position);
    return offset >= 0 && ::lseek(static_cast<int>(file_), offset, SEEK_SET) == offset;
}

}  // namespace tovo_pack
