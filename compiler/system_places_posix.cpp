// comp.exe's places on POSIX.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "compiler/system_places.h"

namespace quom {

namespace fs = std::filesystem;

// The home folder: $HOME when it is an absolute path, otherwise the home the password database
// gives for the effective user. The result is an empty path when neither is absolute.
fs::path DocumentsFolder() {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
        const struct passwd* user = ::getpwuid(::geteuid());
        home = user != nullptr ? user->pw_dir : nullptr;
    }
    if (home == nullptr || home[0] != '/') return {};
    return fs::path(home);
}

fs::path UserSettingsFolder() {
    // A relative $XDG_CONFIG_HOME is no folder of the person's: it is ignored.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // Only an absolute $XDG_CONFIG_HOME is taken; otherwise the result is "<home>/.config".
    if (config != nullptr && config[0] == '/') return fs::path(config);
    const fs::path home = DocumentsFolder();
    // An empty home stays empty rather than becoming a relative ".config".
    return home.empty() ? home : home / ".config";
}

std::vector<fs::path> SearchPathFolders() {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    std::vector<fs::path> found;
    // Empty entries, as from "::" or a trailing ':', are dropped rather than standing for the
    // current folder.
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (!folder.empty()) found.emplace_back(folder);
    }
    return found;
}

std::vector<std::string> ProgramNameEndings() {
    // A single empty ending means a program is looked for by its name as it stands.
    return {""};
}

}  // namespace quom
