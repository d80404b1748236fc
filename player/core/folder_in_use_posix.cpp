/*
 * Tells from /proc whether other processes work in a folder. It reads the cwd and exe links and
 * every fd entry of each numbered process directory, and tests whether their targets lie in the
 * folder.
 */
#include <dirent.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "player/core/folder_in_use.h"

namespace quom {

namespace {

std::string LinkText(const std::string& link) {
    char text[PATH_MAX];
    // readlink does not end the text with a null, so exactly n bytes are taken. An unreadable link
    // gives an empty text, which Within never places inside a folder.
    const ssize_t n = ::readlink(link.c_str(), text, sizeof text);
    return n > 0 ? std::string(text, static_cast<std::size_t>(n)) : std::string();
}

// Whether path is folder or lies in it (an open file's path may end in " (deleted)").
bool Within(const std::string& path, const std::string& folder) {
    // Requiring the folder's text and then a '/' keeps /tmp/tovo-abc123 from claiming
    // /tmp/tovo-abc1234.
    return path.compare(0, folder.size(), folder) == 0 &&
           (path.size() == folder.size() || path[folder.size()] == '/');
}

bool IsNumber(const char* name) {
    if (*name == '\0') return false;
    for (; *name != '\0'; ++name)
        if (*name < '0' || *name > '9') return false;
    return true;
}

bool ProcessUses(const std::string& process, const std::string& folder) {
    if (Within(LinkText(process + "/cwd"), folder) || Within(LinkText(process + "/exe"), folder))
        return true;
    const std::string fds = process + "/fd";
    DIR* listing = ::opendir(fds.c_str());
    if (listing == nullptr) return false;
    bool used = false;
    // Reading stops at the first descriptor found inside the folder.
    while (const dirent* entry = used ? nullptr : ::readdir(listing)) {
        if (IsNumber(entry->d_name)) used = Within(LinkText(fds + "/" + entry->d_name), folder);
    }
    ::closedir(listing);
    return used;
}

}  // namespace

bool AnotherProcessUses(const std::string& folder) {
    DIR* processes = ::opendir("/proc");
    // An empty folder would match every absolute path in Within, so it is answered as in use, like
    // a missing /proc.
    if (processes == nullptr || folder.empty()) {
        if (processes != nullptr) ::closedir(processes);
        return true;
    }
    // The player's own pid is skipped, so its own open files and folder never count.
    const std::string self = std::to_string(::getpid());
    bool used = false;
    while (const dirent* entry = used ? nullptr : ::readdir(processes)) {
        if (IsNumber(entry->d_name) && self != entry->d_name)
            used = ProcessUses(std::string("/proc/") + entry->d_name, folder);
    }
    ::closedir(processes);
    return used;
}

std::string PathOfOpenFolder(int fd) {
    return LinkText("/proc/self/fd/" + std::to_string(fd));
}

}  // namespace quom
