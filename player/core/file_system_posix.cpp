// Mkdir on POSIX. A folder found in place, rather than made, is taken only when it is
// the user's own or root's, and a link only when the user or root made it, to such a
// folder (trusted_owner.h, the rule the stub applies to its extraction folder). Each
// folder of the path is opened from the one above it without following a link (openat
// with O_NOFOLLOW) and judged as opened (fstat), so nothing swapped in between a test
// and the use is taken: what is judged is what the next folder is made in.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "player/core/file_system.h"
#include "player/core/file_system_platform.h"
#include "player/core/posix_fd.h"
#include "selfextract/os/trusted_owner.h"

namespace quom {

namespace fs = std::filesystem;

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

Answer Failed(const std::string& what, const fs::path& path, int error) {
    return Answer::Error(what + " " + ShownPath(path) + ": " + std::strerror(error));
}

Answer Refused(const fs::path& path) {
    return Answer::Error(ShownPath(path) + " is another user's folder or link");
}

// Opens the link name in parent as the folder it leads to, when the link is one the
// user may follow; -1 otherwise, with *foreign set when another user made the link.
int FollowOwnLink(int parent, const char* name, bool* foreign) {
    struct stat link, again;
    if (::fstatat(parent, name, &link, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(link.st_mode))
        return -1;
    if (!os::IsTrustedOwner(link.st_uid, ::geteuid())) {
        *foreign = true;
        return -1;
    }
    Fd folder(::openat(parent, name, kFolderFlags));
    // The link that was judged is the one that was followed.
    if (folder.get() < 0 || ::fstatat(parent, name, &again, AT_SYMLINK_NOFOLLOW) != 0 ||
        again.st_dev != link.st_dev || again.st_ino != link.st_ino)
        return -1;
    return folder.release();
}

}  // namespace

Answer SystemFileSystem::MakeFolder(const fs::path& path) {
    if (!path.is_absolute()) return Answer::Error(ShownPath(path) + " is not a full path");
    Fd folder(::open("/", kFolderFlags));
    if (folder.get() < 0) return Failed("cannot open", path.root_path(), errno);
    fs::path reached = path.root_path();
    for (const fs::path& part : path.relative_path()) {
        if (part.empty() || part == ".") continue;  // a trailing separator, "a/./b"
        reached /= part;
        const char* name = part.c_str();
        int next = ::openat(folder.get(), name, kFolderFlags | O_NOFOLLOW);
        if (next < 0 && errno == ENOENT) {
            if (::mkdirat(folder.get(), name, 0777) != 0 && errno != EEXIST)
                return Failed("cannot create", reached, errno);
            next = ::openat(folder.get(), name, kFolderFlags | O_NOFOLLOW);
        }
        bool foreign = false;
        if (next < 0 && errno == ENOTDIR) next = FollowOwnLink(folder.get(), name, &foreign);
        if (foreign) return Refused(reached);
        if (next < 0) {
            const int error = errno;
            struct stat st;
            if (error == ENOTDIR && ::fstatat(folder.get(), name, &st, AT_SYMLINK_NOFOLLOW) == 0)
                return Answer::Error("a file named " + ShownPath(reached) + " exists");
            return Failed("cannot create", reached, error);
        }
        folder.reset(next);
        struct stat st;
        if (::fstat(folder.get(), &st) != 0) return Failed("cannot open", reached, errno);
        if (!os::IsTrustedOwner(st.st_uid, ::geteuid())) return Refused(reached);
    }
    return Answer::Ok();
}

std::FILE* file_statements::OpenForReading(const fs::path& path) {
    return std::fopen(path.c_str(), "rb");
}

}  // namespace quom
