// The kit's folders on POSIX.
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "editor/page/quom_error.h"
#include "places/system_folders.h"

namespace quom {

namespace fs = std::filesystem;

PathRule SystemPaths() {
    return kPosixPaths;
}

void EnterFolder(const fs::path& folder) {
    // On failure errno is turned into the run-time's code for a change of folder, so the caller
    // gets the same IoError as on Windows.
    if (::chdir(folder.c_str()) == 0) return;
    throw IoError(IoCodeFromErrno(errno, IoAction::ChangeDirectory));
}

bool CanWriteInto(const fs::path& folder) {
    // Asks the system directly, so any failure to tell, a missing folder among them, counts as not
    // writable.
    return ::access(folder.c_str(), W_OK) == 0;
}

fs::path UserCacheFolder() {
    // A relative $XDG_CACHE_HOME is no folder of the user's: it is ignored.
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache != nullptr && cache[0] == '/') return fs::path(cache);
    const char* home = std::getenv("HOME");
    // An unset or relative $HOME falls back to the password entry of the effective user.
    if (home == nullptr || home[0] != '/') {
        const struct passwd* user = ::getpwuid(::geteuid());
        home = user != nullptr ? user->pw_dir : nullptr;
    }
    // With no absolute home at all the result is empty, and callers then have no cache folder.
    if (home == nullptr || home[0] != '/') return {};
    return fs::path(home) / ".cache";
}

}  // namespace quom
