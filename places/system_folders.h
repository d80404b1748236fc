// What the kit's places need of the operating system besides reading and writing
// files: the rule of its paths, the process's current folder, whether a folder takes
// new files, and the user's own cache folder. One back end per system:
// system_folders_posix.cpp and system_folders_win32.cpp, each holding nothing but
// calls into its system.
#pragma once

#include <filesystem>

namespace quom {

// How a system writes the folder part of a path.
struct PathRule {
    char separator;
    bool drive_colon;  // a ":" ends a drive name as a separator ends a folder
};
inline constexpr PathRule kWindowsPaths{'\\', true};
inline constexpr PathRule kPosixPaths{'/', false};

// The rule of the system the program runs on.
PathRule SystemPaths();

// Makes folder the process's current folder. Throws IoError with the run-time's code
// for the failure ("File not found" for a missing folder).
void EnterFolder(const std::filesystem::path& folder);

// Whether the user may make files in folder. False when it cannot be told.
bool CanWriteInto(const std::filesystem::path& folder);

// The user's own folder for files a program may make again at any time
// ($XDG_CACHE_HOME or ~/.cache on POSIX, %LOCALAPPDATA% on Windows); empty when the
// system has none.
std::filesystem::path UserCacheFolder();

}  // namespace quom
