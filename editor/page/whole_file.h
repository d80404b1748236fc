// Reading a whole file into memory.
#pragma once

#include <filesystem>
#include <string>

namespace quom {

// The file's bytes. Throws IoError when the file cannot be opened or read (a folder
// under that name cannot be read either). Anything but a plain file (a pipe that would
// wait for a writer, a device such as /dev/zero that never ends) is refused as access
// denied.
std::string ReadWholeFile(const std::filesystem::path& file);

}  // namespace quom
