// The program folder and the folders beside and below it: the sibling programs'
// folders and the Test folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "editor/page/player_interface.h"
#include "places/system_folders.h"

namespace quom {

// The folder part of a program path: everything up to the last separator (or, where
// the rule has drives, ":"), without that separator unless it follows ":" or another
// separator. POSIX: "/opt/kit/quom" -> "/opt/kit", "/quom" -> "/", "quom" -> "".
// Windows: "C:\kit\quom.exe" -> "C:\kit", "C:\quom.exe" -> "C:\".
template <typename Char>
std::basic_string<Char> ProgramFolderText(std::basic_string_view<Char> program_path,
                                          PathRule rule) {
    const auto is_break = [rule](Char c) {
        return c == Char(rule.separator) || (rule.drive_colon && c == Char(':'));
    };
    std::size_t end = program_path.size();
    while (end > 0 && !is_break(program_path[end - 1])) --end;
    if (end == 0) return {};
    const std::size_t last = end - 1;
    const bool keep =
        program_path[last] != Char(rule.separator) || last == 0 || is_break(program_path[last - 1]);
    return std::basic_string<Char>(program_path.substr(0, keep ? end : last));
}

// The program folder of a program file, by the rule of the system the program runs on.
std::filesystem::path ProgramFolderOf(const std::filesystem::path& program_file);

// Program folder + separator + name, by plain concatenation (at the root this doubles
// the separator, which the system accepts).
std::filesystem::path SiblingFolder(const std::filesystem::path& program_folder,
                                    std::string_view name);

// Where Test writes the page and starts the player: the program folder's "temp", or,
// when that folder is there but takes no files (a kit installed for the whole
// system), "quom-kit/temp" in the user's own cache folder, made when missing.
std::filesystem::path TestFolder(const std::filesystem::path& program_folder);

}  // namespace quom
