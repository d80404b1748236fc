// The run's folder on POSIX. Every step opens by name from a folder already open and
// never through a link (openat with O_NOFOLLOW); the marker's lock is flock's, which
// belongs to the open file and so passes to the programs the player starts.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "player/core/folder_in_use.h"
#include "player/core/posix_fd.h"
#include "player/core/run_folder.h"

namespace quom {

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// Deeper than any path the stub writes (260 characters).
constexpr int kDeepestFolder = 200;

bool SameObject(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The run folder name of root, opened, when it is a folder of this user: -1 for a link,
// anything but a folder, another user's folder, or a name the stub does not give.
int OpenOwnRunFolder(int root, const std::string& name, struct stat* st) {
    if (!IsRunFolderName(name)) return -1;
    Fd folder(::openat(root, name.c_str(), kFolderFlags));
    if (folder.get() < 0 || ::fstat(folder.get(), st) != 0 || !S_ISDIR(st->st_mode) ||
        st->st_uid != ::geteuid())
        return -1;
    return folder.release();
}

// Opens the marker of folder and takes its lock without waiting: the open marker, or -1
// when it is missing, a link, no plain file (a pipe would hold the open), or held.
int LockMarker(int folder) {
    Fd marker(::openat(folder, kRunMarkerName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    if (marker.get() < 0 || ::fstat(marker.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
        ::flock(marker.get(), LOCK_EX | LOCK_NB) != 0)
        return -1;
    return marker.release();
}

std::vector<std::string> NamesIn(int folder) {
    std::vector<std::string> names;
    // A description of its own, so the walk leaves folder's position alone.
    const int copy = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* listing = copy >= 0 ? ::fdopendir(copy) : nullptr;
    if (listing == nullptr) {
        if (copy >= 0) ::close(copy);
        return names;
    }
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(listing);
    return names;
}

// Removes what folder holds: links as links, never what they lead to, and nothing on
// another device (a folder mounted inside stays, and with it the folder). The marker
// goes last: a removal cut short (the player killed) leaves a marked folder, which the
// next sweep takes at once.
void RemoveContents(int folder, dev_t device, int depth) {
    std::vector<std::string> names = NamesIn(folder);
    std::stable_partition(names.begin(), names.end(),
                          [](const std::string& name) { return name != kRunMarkerName; });
    for (const std::string& name : names) {
        struct stat st;
        if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISDIR(st.st_mode)) {
            ::unlinkat(folder, name.c_str(), 0);
            continue;
        }
        if (st.st_dev != device || depth >= kDeepestFolder) continue;
        Fd below(::openat(folder, name.c_str(), kFolderFlags));
        if (below.get() < 0) continue;
        // A folder of the user's that came out without write permission is emptied too.
        if (st.st_uid == ::geteuid() && (st.st_mode & S_IRWXU) != S_IRWXU)
            ::fchmod(below.get(), st.st_mode | S_IRWXU);
        RemoveContents(below.get(), device, depth + 1);
        ::unlinkat(folder, name.c_str(), AT_REMOVEDIR);
    }
}

// Removes the run folder name of root, open as folder, whose marker the caller holds
// locked: only while the name still stands for that folder.
bool RemoveRunFolder(int root, const std::string& name, int folder, const struct stat& opened) {
    struct stat now, temporary;
    if (::fstatat(root, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !SameObject(now, opened))
        return false;
    // A file system mounted in the run folder's place is not the run's.
    if (::fstat(root, &temporary) != 0 || temporary.st_dev != opened.st_dev) return false;
    RemoveContents(folder, opened.st_dev, 0);
    return ::unlinkat(root, name.c_str(), AT_REMOVEDIR) == 0;
}

// Whether the run folder name of root, open as folder, was left without a marker: by a
// stub ended before it could remove it, or a player that never claimed it. Only after
// kAbandonedAfter without a change to it, and when no process works in it: a stub still
// extracting holds it open, a player starting runs in it.
bool IsAbandoned(int root, const std::string& name, int folder, const struct stat& opened) {
    struct stat marker;
    if (::fstatat(folder, kRunMarkerName, &marker, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT)
        return false;
    const auto changed = std::chrono::system_clock::from_time_t(opened.st_mtime);
    if (std::chrono::system_clock::now() - changed < kAbandonedAfter) return false;
    const std::string temporary = PathOfOpenFolder(root);
    return !temporary.empty() &&
           !AnotherProcessUses((temporary == "/" ? "" : temporary) + "/" + name);
}

// A new marker, locked, under a name of its own in folder, then put in place: a sweep
// never finds the run's marker unlocked. -1 on failure.
int PlaceLockedMarker(int folder) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name =
            ".quom-player-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        Fd marker(::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                           0600));
        if (marker.get() < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        if (::flock(marker.get(), LOCK_EX | LOCK_NB) != 0 ||
            ::renameat(folder, name.c_str(), folder, kRunMarkerName) != 0) {
            ::unlinkat(folder, name.c_str(), 0);
            return -1;
        }
        return marker.release();
    }
    return -1;
}

}  // namespace

std::filesystem::path TemporaryRoot() {
    const char* tmpdir = std::getenv("TMPDIR");
    return tmpdir != nullptr && tmpdir[0] != '\0' ? tmpdir : "/tmp";
}

RunFolder::~RunFolder() {
    Forget();
}

void RunFolder::Forget() {
    for (int* fd : {&marker_, &folder_, &root_}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
    name_.clear();
}

bool RunFolder::Claim(const std::filesystem::path& root, const std::string& folder) {
    Forget();
    const RunFolderPath path = SplitRunFolderPath(folder);
    if (path.name.empty()) return false;
    // The folder must lie in the temporary folder itself, however either is written.
    Fd temporary(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    Fd parent(::open(path.parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat r, p, st;
    if (temporary.get() < 0 || parent.get() < 0 || ::fstat(temporary.get(), &r) != 0 ||
        ::fstat(parent.get(), &p) != 0 || !SameObject(r, p))
        return false;
    Fd run(OpenOwnRunFolder(temporary.get(), path.name, &st));
    if (run.get() < 0) return false;
    // A marker already there is taken over only when nobody holds it: another player
    // running from this folder keeps it.
    Fd before(::openat(run.get(), kRunMarkerName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (before.get() < 0 && errno != ENOENT) return false;
    if (before.get() >= 0 && ::flock(before.get(), LOCK_EX | LOCK_NB) != 0) return false;
    const int marker = PlaceLockedMarker(run.get());
    if (marker < 0) return false;
    // Inherited by every program the player starts, so that they keep the folder.
    ::fcntl(marker, F_SETFD, 0);
    root_ = temporary.release();
    folder_ = run.release();
    marker_ = marker;
    name_ = path.name;
    device_ = st.st_dev;
    inode_ = st.st_ino;
    return true;
}

bool RunFolder::End() {
    if (!claimed()) return false;
    // The player's hold ends with its descriptor; an unlock would end the hold of the
    // programs that inherited it too.
    ::close(marker_);
    marker_ = -1;
    bool removed = false;
    // Granted only when nobody holds the marker any more.
    Fd lock(LockMarker(folder_));
    struct stat opened;
    if (lock.get() >= 0 && ::fstat(folder_, &opened) == 0 && opened.st_dev == device_ &&
        opened.st_ino == inode_)
        removed = RemoveRunFolder(root_, name_, folder_, opened);
    Forget();
    return removed;
}

int SweepStaleRunFolders(const std::filesystem::path& root) {
    Fd temporary(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (temporary.get() < 0) return 0;
    int removed = 0;
    for (const std::string& name : NamesIn(temporary.get())) {
        struct stat st;
        Fd folder(OpenOwnRunFolder(temporary.get(), name, &st));
        if (folder.get() < 0) continue;
        Fd lock(LockMarker(folder.get()));
        if ((lock.get() >= 0 || IsAbandoned(temporary.get(), name, folder.get(), st)) &&
            RemoveRunFolder(temporary.get(), name, folder.get(), st))
            ++removed;
    }
    return removed;
}

}  // namespace quom
