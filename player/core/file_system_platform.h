// What the file statements ask of each system beyond std::filesystem, in
// file_system_posix.cpp and file_system_win32.cpp.
#pragma once

#include <cstdio>
#include <filesystem>

namespace quom::file_statements {

// The file opened for reading bytes, or null with errno set.
std::FILE* OpenForReading(const std::filesystem::path& path);

}  // namespace quom::file_statements
