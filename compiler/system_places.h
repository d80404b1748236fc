// What comp.exe asks of the operating system about places: the person's documents
// folder, the settings folder and the folders programs are looked for in. One back end per system:
// system_places_posix.cpp and system_places_win32.cpp.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quom {

// The person's documents folder: the home folder on POSIX, the "Documents" shell folder
// on Windows. Empty when the system names none.
std::filesystem::path DocumentsFolder();

// The person's folder for programs' settings: $XDG_CONFIG_HOME, else ~/.config, on
// POSIX; %APPDATA% on Windows. Empty when the system names none.
std::filesystem::path UserSettingsFolder();

// The folders of the program search path ($PATH, %PATH%), in order; none when unset.
std::vector<std::filesystem::path> SearchPathFolders();

// The endings the system tries after a program's name when it looks for it: only ""
// on POSIX; on Windows "" and those of %PATHEXT% (".COM", ".EXE", ...).
std::vector<std::string> ProgramNameEndings();

}  // namespace quom
