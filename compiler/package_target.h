// The systems a Tovo package of pages plays on, and where comp.exe finds each one's stub
// and player beside itself (the build's kit and the installed kit lay them out alike).
#pragma once

#include <filesystem>

#include "compiler/sound_check.h"

namespace quom {

enum class PackageTarget { Linux, Windows };

// The system this comp.exe runs on, whose packages it makes when nothing else is asked
// for, and whose stub and player its options name first.
#ifdef _WIN32
inline constexpr PackageTarget kHomeTarget = PackageTarget::Windows;
#else
inline constexpr PackageTarget kHomeTarget = PackageTarget::Linux;
#endif

// Linux: the POSIX stub beside comp.exe and the kit's run.exe one folder up, as it
// travels (in the kit's runtime folder) where the kit has one, else both in linux/
// below comp.exe's folder, where the Windows kit keeps them; Windows:
// windows/tovo.exe and windows/run.exe below comp.exe's folder, where a Linux kit
// keeps them, or for the player, where there is none, the kit's own run.exe one
// folder up when it is a Windows program (the Windows kit keeps one player).
std::filesystem::path DefaultStubFor(PackageTarget target, const std::filesystem::path& folder);
std::filesystem::path DefaultPlayerFor(PackageTarget target, const std::filesystem::path& folder);
// Linux: the kit's runtime folder one folder up, where it has one, else the one in
// linux/ below comp.exe's folder (the Windows kit's); none (empty) for Windows, whose
// player needs only the system's DLLs.
std::filesystem::path DefaultRuntimeFor(PackageTarget target, const std::filesystem::path& folder);

// Whether file is a Windows program (it starts with the "MZ" of a DOS header).
bool IsWindowsProgram(const std::filesystem::path& file);

// Whose rules the sounds of a package for target are checked by.
SoundPlayer SoundPlayerFor(PackageTarget target);

// The folder below comp.exe's that holds the Windows stub and player.
inline constexpr const char* kWindowsFolder = "windows";
inline constexpr const char* kWindowsStubName = "tovo.exe";
// The folder below comp.exe's that holds the POSIX stub and the Linux runtime with its
// player, in the Windows kit.
inline constexpr const char* kLinuxFolder = "linux";

}  // namespace quom
