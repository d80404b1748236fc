/*
 * Parses the player's command line, and tells from the text alone whether a path names a run
 * folder the stub made, without touching the file system.
 */
#include "player/core/run_folder.h"

#include "editor/page/player_interface.h"

namespace quom {

PlayerArguments ReadPlayerArguments(const std::vector<std::string>& arguments) {
    PlayerArguments read;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == kTemporaryFolderOption) {
            // The option needs a non-empty word after it. Otherwise parsing stops here, returning
            // the error with whatever was read before.
            if (i + 1 == arguments.size() || arguments[i + 1].empty()) {
                read.error = std::string(kTemporaryFolderOption) + " needs a folder";
                return read;
            }
            // ++i consumes the folder, so it is never taken as the page.
            read.temporary_folder = arguments[++i];
        } else if (arguments[i] == kFullScreenOption) {
            read.full_screen = true;
        } else if (read.page.empty()) {
            read.page = arguments[i];  // later words are let be, as they always were
        }
    }
    return read;
}

bool IsRunFolderName(const std::string& name) {
    static constexpr char kPrefix[] = "tovo-";
    constexpr std::size_t kPrefixLength = sizeof kPrefix - 1, kLetters = 6;
    // Exactly eleven characters: the five of the prefix and six ASCII letters or digits, as in
    // tovo-a1B2c3.
    if (name.size() != kPrefixLength + kLetters || name.compare(0, kPrefixLength, kPrefix) != 0)
        return false;
    for (std::size_t i = kPrefixLength; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    }
    return true;
}

RunFolderPath SplitRunFolderPath(const std::string& folder) {
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/') path.pop_back();  // the stub's "folder/"
    const std::size_t slash = path.rfind('/');
    if (path.empty() || path.front() != '/' || slash == std::string::npos) return {};
    const std::string name = path.substr(slash + 1);
    if (!IsRunFolderName(name)) return {};
    // A run folder right under the root, such as /tovo-a1B2c3, gets "/" as its parent rather than
    // an empty text.
    return {slash == 0 ? "/" : path.substr(0, slash), name};
}

}  // namespace quom
