// The file statements' work on the file system, behind an interface so that a host
// without one (a browser) can answer Unavailable and tests can watch. Paths are
// absolute (see action_paths.h); failures are answered with why, naming the file.
#pragma once

#include <filesystem>
#include <string>

#include "player/core/answer.h"

namespace quom {

class FileSystem {
  public:
    virtual ~FileSystem() = default;

    // Copies the file from over to: an existing file is replaced, and when to is a
    // folder the copy goes into it under the file's own name. The copy is written
    // beside its target and renamed over it when complete, so a failed copy leaves no
    // half-written file and an earlier file of that name intact. Anything but a plain
    // file (a folder, a pipe, a device) is refused by what it is, never opened.
    virtual Answer CopyFile(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // Renames (or moves) the file or folder from to the name to, which must not exist.
    virtual Answer Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // Deletes one file (or link); a folder is refused.
    virtual Answer Delete(const std::filesystem::path& path) = 0;
    // Creates the folder and any missing folders above it; a folder that exists is fine
    // when it is the user's (on POSIX: another user's folder, or a link another user
    // made, on the way is refused, as one could have been planted to have the files put
    // where that user chooses).
    virtual Answer MakeFolder(const std::filesystem::path& path) = 0;

    // Whether path is a plain file (through links), for the statements that read one.
    virtual bool IsFile(const std::filesystem::path& path) = 0;
};

// The file system of the system the player runs on, through the standard library.
class SystemFileSystem final : public FileSystem {
  public:
    Answer CopyFile(const std::filesystem::path& from, const std::filesystem::path& to) override;
    Answer Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    Answer Delete(const std::filesystem::path& path) override;
    Answer MakeFolder(const std::filesystem::path& path) override;
    bool IsFile(const std::filesystem::path& path) override;
};

// The path as a person reads it in a message: UTF-8, the system's separators.
std::string ShownPath(const std::filesystem::path& path);

}  // namespace quom
