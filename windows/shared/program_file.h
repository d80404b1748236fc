// The running program's own file, whatever the length of its path.
#pragma once

#include <filesystem>

namespace quom {

// The full path of the running program's file; empty when the system cannot tell.
std::filesystem::path RunningProgramFile();

}  // namespace quom
