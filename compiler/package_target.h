// Where a package is meant to play. Each target names the stub and the player that go
// into its packages, where comp.exe finds them beside itself, and how entry names are
// written. A further target is one more row.
#pragma once

#include <filesystem>
#include <span>
#include <string_view>

namespace quom {

enum class PackageTarget { Linux, Windows };

struct TargetInfo {
    PackageTarget target;
    std::string_view name;   // as --target takes it
    std::string_view label;  // as the window offers it
    // Entry names as code page 1252 bytes without the UTF-8 flag, checked against what
    // the Windows stub extracts; otherwise UTF-8 names as the file system has them.
    bool windows_names;
};

std::span<const TargetInfo> PackageTargets();
const TargetInfo& TargetOf(PackageTarget target);
// The target named name exactly, or nullptr.
const TargetInfo* FindTarget(std::string_view name);

// The stub and the player comp.exe uses for target when none are chosen, from the
// folder comp.exe is in (the build's kit and the installed kit lay them out alike):
// Linux: the POSIX stub beside comp.exe and the kit's own run.exe one folder up;
// Windows: windows/tovo.exe and windows/run.exe below comp.exe's folder.
std::filesystem::path DefaultStubFor(PackageTarget target, const std::filesystem::path& folder);
std::filesystem::path DefaultPlayerFor(PackageTarget target, const std::filesystem::path& folder);

// The folder below comp.exe's that holds the Windows stub and player.
inline constexpr const char* kWindowsFolder = "windows";
inline constexpr const char* kWindowsStubName = "tovo.exe";

}  // namespace quom
