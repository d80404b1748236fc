// Replacing a file without ever leaving it half-written, and without touching any other
// file on the way: the new bytes go to a new file under a fresh name beside the target,
// created so that it cannot be a file that existed before or a link (a person's own
// file of that name, or a link planted there, stays as it was), and that file is moved
// over the target only when every byte is on disk. Every program of the kit replaces
// files this way. One back end per system: atomic_file_posix.cpp and
// atomic_file_win32.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

namespace quom {

// Makes a file size limit (ulimit -f) fail the write that passes it, which
// WriteFileAtomically then reports, instead of ending the program by its signal with
// the temporary file left behind. Called once at a program's start.
void ReportFileSizeLimitAsWriteError();

// The error FileReplacement::Open gives for a target that exists and is no plain file
// (a folder, a pipe, a device): a move would replace it instead of writing to it.
std::error_code NoPlainFileError();

// A replacement of target being written. Errors are the system's own codes (errno
// values on POSIX, Windows error codes on Windows) or NoPlainFileError().
class FileReplacement {
  public:
    explicit FileReplacement(std::filesystem::path target);
    // Removes the new file unless Commit put it in place.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Refuses a target that exists and is no plain file or may not be written, then
    // creates the new file beside it.
    std::error_code Open();
    // Writes size bytes at position of the new file.
    std::error_code WriteAt(std::uint64_t position, const void* data, std::size_t size);
    // The new file's permissions instead of the ones the replaced file has (or a new
    // file gets by the umask), as a copy keeps its source's. On Windows only the
    // owner's write permission counts: without it the file is read-only.
    void SetPermissions(std::filesystem::perms permissions) { permissions_ = permissions; }
    // Puts the new file in place under the target's name, runnable by everyone who may
    // read it when runnable (Windows runs a program by its name: nothing to do there).
    std::error_code Commit(bool runnable = false);
    // Closes and removes the new file now, as the destructor would.
    void Abandon();

    const std::filesystem::path& Target() const { return target_; }
    // The new file's name while it exists; empty before Open and after Commit.
    const std::filesystem::path& NewFile() const { return temp_; }

  private:
    void Close();

    std::filesystem::path target_;
    std::filesystem::path temp_;
    // A descriptor on POSIX, a handle on Windows; -1 (INVALID_HANDLE_VALUE) when none.
    std::intptr_t file_ = -1;
    std::optional<std::filesystem::perms> permissions_;
};

// The run-time's input/output code ("File access denied", "Disk full", ...) of an error
// of FileReplacement; a missing folder on the target's path is "Invalid filename".
int IoCodeOfReplacementError(const std::error_code& error);

// Writes bytes through a FileReplacement. On failure nothing but the new file was
// touched and it is gone, and IoError is thrown with the code above: a target that
// exists but may not be written (read-only, a folder) or is no plain file (a pipe, a
// device) is "File access denied".
void WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         bool runnable = false);

}  // namespace quom
