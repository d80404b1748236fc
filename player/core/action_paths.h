// File names written in actions, as a system can use them. Pages are often written on
// Windows, so "\" and "/" both separate folders everywhere. The rules differ by
// system: on Windows a drive ("C:\...") or a network share ("\\server\share\...")
// starts an absolute name and "\..." is taken from the page's drive; elsewhere names
// such a system cannot have are refused rather than guessed at. Both sets are here, so
// that each is tested on any machine.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quom {

enum class PathRules { Posix, Windows };

#ifdef _WIN32
inline constexpr PathRules kSystemPathRules = PathRules::Windows;
#else
inline constexpr PathRules kSystemPathRules = PathRules::Posix;
#endif

// Where an action's name starts from.
enum class NameBase {
    PageFolder,  // relative: from the page's folder
    PageDrive,   // "\name" on Windows: from the root of the page folder's drive
    Absolute,    // a whole path
};

// An action's argument read by a set of rules. The name keeps the page's code page
// 1252 bytes, with "/" separating folders.
struct ActionName {
    NameBase base = NameBase::PageFolder;
    std::string name;
    std::string error;  // why the name cannot be used by these rules (UTF-8)
};

ActionName ReadActionName(std::string_view argument, PathRules rules);

struct ActionPath {
    std::filesystem::path path;  // absolute and clean when error is empty
    std::string error;
};

// The argument as a path of this system: relative names are taken from page_folder.
ActionPath ResolveActionPath(std::string_view argument, const std::filesystem::path& page_folder);

}  // namespace quom
