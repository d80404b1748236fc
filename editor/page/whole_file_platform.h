// The system calls the whole-file reader makes, in whole_file_posix.cpp and
// whole_file_win32.cpp: a descriptor opened for reading, its size, its bytes.
#pragma once

#include <cstdint>
#include <filesystem>

namespace quom::whole_file {

// A descriptor for reading file, or -1 with errno set.
int OpenForReading(const std::filesystem::path& file);
// The size of a plain file, or -1 for anything else.
std::int64_t PlainFileSize(int fd);
// Up to size bytes into buffer: how many came, 0 at the end, -1 with errno set.
long ReadSome(int fd, char* buffer, unsigned size);
void Close(int fd);

}  // namespace quom::whole_file
