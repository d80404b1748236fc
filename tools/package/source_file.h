// The files a package is made of, opened so that nothing but a plain file is ever read:
// a pipe would wait for ever, a device never ends or reads as empty, and a link may
// lead anywhere. One back end per system: source_file_posix.cpp and
// source_file_win32.cpp, with what both share in source_file.cpp.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace tovo_pack {

// A file as the system knows it: two paths with the same device and inode (on Windows
// the volume's serial number and the file's index) lead to the same file, whatever
// links or ".." parts they go through.
struct FileIdentity {
    std::uint64_t device = 0, inode = 0;
    bool known = false;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file at path, links followed; not known when there is none.
FileIdentity IdentityOf(const std::filesystem::path& path);

// The largest file an archive without its 64-bit extension holds: its size fields
// count to 32 bits, and 0xFFFFFFFF there announces the extension.
inline constexpr std::uint64_t kLargestEntry = 0xFFFFFFFEu;

// The mode an archive gives a file of this name where the system keeps no such bits
// (Windows): readable by all, and a program (named .exe) runnable too, which only a
// POSIX extractor looks at.
std::uint32_t ModeByName(const std::string& name);

// Whether inner lies in folder or below it; both are paths the system resolved (no
// links, no ".." parts).
bool LiesWithin(const std::filesystem::path& inner, const std::filesystem::path& folder);

// Whether path is a link (on Windows a symbolic link or a junction) that leads to a
// folder: a folder walk neither goes into one nor packs it.
bool IsLinkToFolder(const std::filesystem::path& path);

// Whether the file at path may be packed: a plain file, directly or through a link,
// and, when folder is not empty, one that lies inside folder however links lead (a
// shared folder must not pull in a file from elsewhere). On success *identity is the
// file's, for SourceFile::Open to hold it to; else false with a message naming path.
bool CheckPackableFile(const std::filesystem::path& path, const std::filesystem::path& folder,
                       FileIdentity* identity, std::string* error);

// One file opened for reading. Open reads only a plain file: it looks at what the path
// leads to without opening it for reading (a pipe or a device is never opened so), and
// judges the open file itself again, so a file swapped for another after it was looked
// at is caught, not read.
class SourceFile {
  public:
    SourceFile() = default;
    ~SourceFile();
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;

    // Opens path; refuses anything but a plain file, a file other than expected when
    // expected is known, and, when within (a canonical folder) is not empty, a file that
    // really lies outside it. false with a message naming path in error.
    bool Open(const std::filesystem::path& path, const FileIdentity& expected,
              const std::filesystem::path& within, std::string* error);

    // Reads up to size bytes; the count read, 0 at the end, -1 on a failure (errno).
    long Read(void* buffer, std::size_t size);
    // Back to the first byte; false on a failure.
    bool Rewind();
    // To byte position, where the next Read starts; false on a failure.
    bool Seek(std::uint64_t position);
    // Reads the whole file into bytes; false on a failure or when it is not Size()
    // bytes long any more.
    bool ReadWhole(std::vector<std::uint8_t>* bytes);

    std::uint64_t Size() const { return size_; }
    std::time_t ModifiedTime() const { return modified_; }
    std::uint32_t Permissions() const { return permissions_; }

  private:
    // A descriptor on POSIX, a handle on Windows; -1 (INVALID_HANDLE_VALUE) when none.
    std::intptr_t file_ = -1;
    std::uint64_t size_ = 0;
    std::time_t modified_ = 0;
    std::uint32_t permissions_ = 0;
};

}  // namespace tovo_pack
