// File names written in actions, as a system can use them. Pages are often written on
// Windows, so "\" and "/" both separate folders everywhere. The rules differ by
// system: on Windows a drive ("C:\...") or a network share ("\\server\share\...")
// starts an absolute name and "\..." is taken from the page's drive; elsewhere names
// such a system cannot have are refused rather than guessed at. Both sets are here, so
// that each is tested on any machine.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quom {

enum class PathRules { Posix, Windows };

// The one line in the core that differs by system: two files would hide it.
#ifdef _WIN32
inline constexpr PathRules kSystemPathRules = PathRules::Windows;
#else
inline constexpr PathRules kSystemPathRules = PathRules::Posix;
#endif

// Where an action's name starts from.
enum class NameBase {
    PageFolder,  // relative: from the page's folder
    PageDrive,   // "\name" on Windows: from the root of the page folder's drive or share
    Absolute,    // a whole path: "/x" on POSIX; "C:/x" or "//server/share/x" on Windows
};

// An action's argument read by a set of rules. The name keeps the page's code page
// 1252 bytes, with "/" separating folders.
struct ActionName {
    NameBase base = NameBase::PageFolder;
    std::string name;
    std::string error;  // why the name cannot be used by these rules (UTF-8)
};

ActionName ReadActionName(std::string_view argument, PathRules rules);

// The whole Windows path a name read by the Windows rules stands for: taken from
// page_folder (itself a whole Windows path, on a drive or a share) as read.base says,
// with "\" separators, "." and ".." worked out by the text alone and never above the
// drive's or the share's root, as Windows itself does. name is read.name in the
// system's characters. Text only, so the rules are tested on any system; the standard
// library's paths do not take "\\server\share" for a root under every compiler.
std::wstring WholeWindowsPath(std::wstring_view page_folder, NameBase base, std::wstring_view name);

struct ActionPath {
    std::filesystem::path path;  // absolute and clean when error is empty
    std::string error;
};

// The argument as a path of this system: relative names are taken from page_folder.
ActionPath ResolveActionPath(std::string_view argument, const std::filesystem::path& page_folder);

// Where an argument written in a page leads inside a folder of pages that travels as a
// whole (a package, a web page): the file's path from that folder, clean, for a page
// lying in page_folder (given from that folder too; empty for the folder itself).
// Nothing for a name that leaves the folder: a whole path, one from the drive's root,
// one that climbs above the folder, or one this system's rules refuse.
std::optional<std::filesystem::path> PathInFolder(std::string_view argument,
                                                  const std::filesystem::path& page_folder);

}  // namespace quom
