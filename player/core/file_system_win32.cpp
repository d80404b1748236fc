// The file statements' system calls on Windows, by wide names.
#include <cstdio>

#include "player/core/file_system.h"
#include "player/core/file_system_platform.h"

namespace quom {

namespace fs = std::filesystem;

std::FILE* file_statements::OpenForReading(const fs::path& path) {
    return _wfopen(path.c_str(), L"rb");
}

// (POSIX: file_system_posix.cpp, which also judges whose folders it finds.)
Answer SystemFileSystem::MakeFolder(const fs::path& path) {
    std::error_code error;
    if (fs::is_directory(path, error)) return Answer::Ok();
    if (fs::exists(fs::symlink_status(path, error))) {
        return Answer::Error("a file named " + ShownPath(path) + " exists");
    }
    fs::create_directories(path, error);
    if (error) return Answer::Error("cannot create " + ShownPath(path) + ": " + error.message());
    return Answer::Ok();
}

}  // namespace quom
