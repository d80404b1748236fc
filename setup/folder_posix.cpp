// The setup's folders on POSIX systems: every folder is an open descriptor, opened with
// O_NOFOLLOW and checked with fstat on what was opened, and files are made with openat
// relative to it.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "setup/folder.h"

namespace quom::setup {
namespace fs = std::filesystem;

namespace {

// Marks a Folder that holds no descriptor; the destructor and the move assignment close only
// handles that are not kNone.
constexpr int kNone = -1;
// Every missing-folder message starts with this text, and that prefix is all IsMissing tests.
const std::string kMissing = "there is no folder ";
// O_NOFOLLOW makes the open fail when the last component is a link, and O_DIRECTORY makes it fail
// when that component is not a folder.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

std::string Shown(const fs::path& path) {
    return path.string();
}

std::string Why(int error) {
    return std::strerror(error);
}

// Refuses a folder opened when it belongs to neither the person nor root.
std::string CheckOwner(int fd, const fs::path& path) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return "cannot read " + Shown(path) + ": " + Why(errno);
    // The owner is compared with the effective user, whose rights the process uses; folders owned
    // by root pass as well.
    if (st.st_uid != ::geteuid() && st.st_uid != 0) {
        return "the folder " + Shown(path) + " belongs to another user";
    }
    return {};
}

// Opens name in the folder parent (a descriptor) under the rule: no link, not another
// user's; made when missing and make is set.
std::string OpenIn(int parent, const std::string& name, const fs::path& path, bool make, bool* made,
                   int* out) {
    *made = false;
    int fd = ::openat(parent, name.c_str(), kFolderFlags);
    if (fd < 0 && errno == ENOENT && make) {
        // EEXIST is let through because something made the name between the open and mkdirat. The
        // second open then decides whether it may be used, and made stays false because this call
        // did not make it.
        if (::mkdirat(parent, name.c_str(), 0755) == 0) {
            *made = true;
        } else if (errno != EEXIST) {
            return "cannot make the folder " + Shown(path) + ": " + Why(errno);
        }
        fd = ::openat(parent, name.c_str(), kFolderFlags);
    }
    if (fd < 0) {
        // errno is saved before fstatat can change it, so the message reports why the open failed.
        const int error = errno;
        struct stat st {};
        // A link is named as a link, rather than by whatever error the no-follow open gave.
        if (::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
            return Shown(path) + " is a link, not a folder";
        }
        if (error == ENOENT) return kMissing + Shown(path);
        if (error == ENOTDIR) return Shown(path) + " is not a folder";
        return "cannot open the folder " + Shown(path) + ": " + Why(error);
    }
    if (std::string owner = CheckOwner(fd, path); !owner.empty()) {
        ::close(fd);
        return owner;
    }
    *out = fd;
    return {};
}

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t done = ::write(fd, data, size);
        if (done < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as a failure, so the loop cannot spin without progress.
        if (done <= 0) return false;
        data += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

// Copies the file source into fd; the count of bytes in *copied. errno tells why not.
bool CopyInto(int fd, const fs::path& source, std::uintmax_t* copied) {
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    char buffer[1 << 16];
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) ok = false;
        if (got <= 0) break;
        if (!WriteAll(fd, buffer, static_cast<std::size_t>(got))) {
            ok = false;
            break;
        }
        *copied += static_cast<std::uintmax_t>(got);
    }
    // The copy's errno is saved here and restored at the end, so fstat, futimens and close cannot
    // replace the reason the caller reports.
    const int error = errno;
    // The copy keeps the file's time: comp.exe packs the kit's runtime with its files'
    // times, and a kit installed from its package then makes the packages the kit it
    // was built from makes. A time that cannot be set leaves the copy as good.
    struct stat st {};
    if (ok && ::fstat(in, &st) == 0) {
        // UTIME_OMIT leaves the access time unchanged; the modification time becomes the source's.
        const struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
        ::futimens(fd, times);
    }
    ::close(in);
    errno = error;
    return ok;
}

}  // namespace

bool IsMissing(const std::string& error) {
    return error.rfind(kMissing, 0) == 0;
}

Folder::Folder() : handle_(kNone) {}

Folder::~Folder() {
    if (handle_ != kNone) ::close(static_cast<int>(handle_));
}

// The moved-from Folder gives up its descriptor, so only one object ever closes it.
Folder::Folder(Folder&& other) noexcept : path_(std::move(other.path_)), handle_(other.handle_) {
    other.handle_ = kNone;
}

Folder& Folder::operator=(Folder&& other) noexcept {
    if (this != &other) {
        // Closes the descriptor already held before taking over the other's.
        if (handle_ != kNone) ::close(static_cast<int>(handle_));
        path_ = std::move(other.path_);
        handle_ = other.handle_;
        other.handle_ = kNone;
    }
    return *this;
}

bool Folder::IsOpen() const {
    return handle_ != kNone;
}

std::string Folder::TextOf(const fs::path& path) {
    return Shown(path);
}

std::string Folder::OpenStart(const fs::path& start, Folder* out) {
    // There is no O_NOFOLLOW here: the start is opened as the system names it, links followed, and
    // only its owner is checked.
    const int fd = ::open(start.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return "cannot open the folder " + Shown(start) + ": " + Why(errno);
    if (std::string owner = CheckOwner(fd, start); !owner.empty()) {
        ::close(fd);
        return owner;
    }
    out->handle_ = fd;
    out->path_ = start;
    return {};
}

std::string Folder::Child(const std::string& name, bool make, bool* made, Folder* out) const {
    int fd = kNone;
    // The child's full path, kept for messages and for the list of made folders that Open builds.
    const fs::path path = path_ / name;
    if (std::string error = OpenIn(static_cast<int>(handle_), name, path, make, made, &fd);
        !error.empty()) {
        return error;
    }
    Folder child;
    child.handle_ = fd;
    child.path_ = path;
    *out = std::move(child);
    return {};
}

Folder::Kind Folder::What(const std::string& name) const {
    struct stat st {};
    if (::fstatat(static_cast<int>(handle_), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        // Any failure other than a missing name, such as a permission error, reads as Other.
        return errno == ENOENT ? Kind::None : Kind::Other;
    }
    if (S_ISLNK(st.st_mode)) return Kind::Link;
    if (S_ISDIR(st.st_mode)) return Kind::Folder;
    if (S_ISREG(st.st_mode)) return Kind::File;
    return Kind::Other;
}

std::string Folder::WriteNew(const std::string& name, const fs::path& source,
                             const std::string& text, bool executable,
                             std::string* temporary) const {
    const int dir = static_cast<int>(handle_);
    const mode_t mode = executable ? 0755 : 0644;
    std::string temp;
    int fd = kNone;
    // Up to 16 names are tried. O_EXCL with O_NOFOLLOW refuses any name that exists, a link
    // included, and only EEXIST moves on to another name.
    for (int attempt = 0; fd < 0 && attempt < 16; ++attempt) {
        temp = TemporaryName(name);
        fd =
            ::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST) break;
    }
    const fs::path shown = path_ / name;
    if (fd < 0) return "cannot write " + Shown(shown) + ": " + Why(errno);
    std::uintmax_t expected = text.size();
    std::uintmax_t written = 0;
    bool ok;
    if (!source.empty()) {
        std::error_code error;
        // The expected size is the source's size at this moment, so a source that changes during
        // the copy fails the check below.
        expected = fs::file_size(source, error);
        ok = !error && CopyInto(fd, source, &written);
    } else {
        ok = WriteAll(fd, text.data(), text.size());
        written = text.size();
    }
    int error = errno;
    struct stat st {};
    // Both the count written and the size fstat reports must equal expected; error 0 selects the
    // message saying the file came out short.
    if (ok && (::fstat(fd, &st) != 0 || static_cast<std::uintmax_t>(st.st_size) != expected ||
               written != expected)) {
        ok = false;
        error = 0;
    }
    // The mode asked for, whatever the umask left of it.
    if (ok && ::fchmod(fd, mode) != 0) {
        ok = false;
        error = errno;
    }
    // An error from close can be the first sign that a write failed, so it fails the file as well.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    // On any failure the temporary file is removed, so a failed write leaves nothing behind.
    if (!ok) {
        ::unlinkat(dir, temp.c_str(), 0);
        if (error == 0) return "cannot write " + Shown(shown) + ": it came out short";
        return "cannot write " + Shown(shown) + ": " + Why(error);
    }
    *temporary = temp;
    return {};
}

std::string Folder::Rename(const std::string& from, const std::string& to) const {
    const int dir = static_cast<int>(handle_);
    // Both names are in this one folder, so renameat replaces an existing file named to in a
    // single step.
    if (::renameat(dir, from.c_str(), dir, to.c_str()) != 0) {
        return "cannot move " + Shown(path_ / to) + " into place: " + Why(errno);
    }
    return {};
}

std::string Folder::RemoveFile(const std::string& name) const {
    // A name already gone counts as removed, so removing twice is not an error. Flag 0 means
    // unlinkat does not remove a folder.
    if (::unlinkat(static_cast<int>(handle_), name.c_str(), 0) != 0 && errno != ENOENT) {
        return "cannot remove " + Shown(path_ / name) + ": " + Why(errno);
    }
    return {};
}

bool Folder::RemoveEmptyFolder(const std::string& name) const {
    // AT_REMOVEDIR fails on a folder that holds anything, and the result is then false.
    return ::unlinkat(static_cast<int>(handle_), name.c_str(), AT_REMOVEDIR) == 0;
}

bool Folder::IsEmpty() const {
    // A second descriptor for the same folder is opened because closedir closes the one given to
    // fdopendir, and handle_ must stay open.
    const int fd = ::openat(static_cast<int>(handle_), ".", kFolderFlags);
    // A folder that cannot be opened or listed reads as not empty.
    if (fd < 0) return false;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    bool empty = true;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            empty = false;
            break;
        }
    }
    ::closedir(dir);
    return empty;
}

std::string Folder::ReadText(const std::string& name, std::string* text,
                             std::uintmax_t limit) const {
    const int fd =
        ::openat(static_cast<int>(handle_), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    const fs::path shown = path_ / name;
    if (fd < 0) return "cannot read " + Shown(shown) + ": " + Why(errno);
    text->clear();
    char buffer[1 << 14];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            return "cannot read " + Shown(shown) + ": " + Why(error);
        }
        if (got == 0) break;
        text->append(buffer, static_cast<std::size_t>(got));
        // The check runs after each append, so up to one buffer beyond limit is read before the
        // file is refused.
        if (text->size() > limit) {
            ::close(fd);
            return Shown(shown) + " is too large";
        }
    }
    ::close(fd);
    return {};
}

}  // namespace quom::setup
