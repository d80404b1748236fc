// Where the kit goes on Windows for the person running the setup: the per-user
// programs folder below the local application data folder, Start-menu shortcuts in the
// person's own Programs folder, and the person's uninstall entry in the registry.
#pragma once

#include <filesystem>
#include <string>

#include "setup/setup_core.h"

namespace quom::setup {

struct WindowsPlaces {
    std::filesystem::path profile;     // trusted: the folders below it are checked
    std::filesystem::path target;      // %LOCALAPPDATA%\Programs\Quom kit
    std::filesystem::path start_menu;  // the Start menu's Programs\Quom kit
    std::filesystem::path documents;   // the shortcuts' working folder
};

// The registry key of the person's uninstall entry, below HKEY_CURRENT_USER.
inline constexpr wchar_t kUninstallKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\QuomKit";

WindowsPlaces DefaultWindowsPlaces();

// The plan for installing the kit extracted in source into target. Why not, empty when
// it can be made.
std::string MakeWindowsPlan(const WindowsPlaces& places, const std::filesystem::path& source,
                            const std::filesystem::path& target, Plan* plan);

// The shortcuts (the editor, Help, Uninstall, each working in the documents folder)
// and the uninstall entry of an install into target.
Addition StartMenuAndEntry(const WindowsPlaces& places, const std::filesystem::path& target);
// Removes the uninstall entry a "key" line of the install list names.
std::string RemoveKey(const std::string& key);

}  // namespace quom::setup
