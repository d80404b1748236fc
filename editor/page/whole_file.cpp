/*
 * Reads a file whole into a string, bounded by a largest size, through the platform calls of
 * whole_file_platform.h. ReadWholeFile opens the file, refuses anything but a plain file, checks
 * its stated size, then lets ReadToEnd read it in 64 KiB pieces. The descriptor is closed on every
 * path.
 */
#include "editor/page/whole_file.h"

#include <cerrno>

#include "editor/page/whole_file_platform.h"

namespace quom {

namespace {

using whole_file::Close;
using whole_file::OpenForReading;
using whole_file::PlainFileSize;
using whole_file::ReadSome;

constexpr std::uint64_t kMebibyte = std::uint64_t{1} << 20;
constexpr unsigned kChunk = 65536;

// Reads to the end, or throws once more than largest bytes have come.
std::string ReadToEnd(int fd, std::uint64_t expected, std::uint64_t largest) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(expected));
    char buffer[kChunk];
    long n;
    while ((n = ReadSome(fd, buffer, kChunk)) > 0) {
        // Compared as largest minus what is held, which cannot wrap, so a file that grows while it
        // is read stops at largest.
        if (static_cast<std::uint64_t>(n) > largest - bytes.size())
            throw FileTooLargeError(largest);
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    if (n < 0) throw IoError(IoCodeFromErrno(errno, IoAction::Open));
    return bytes;
}

}  // namespace

FileTooLargeError::FileTooLargeError(std::uint64_t largest)
    : QuomError("File is larger than " + ByteCountText(largest)), largest_(largest) {}

std::string ByteCountText(std::uint64_t bytes) {
    // 67108864 gives "64 MiB", 1000 gives "1000 bytes" and zero gives "0 bytes".
    if (bytes != 0 && bytes % kMebibyte == 0) return std::to_string(bytes / kMebibyte) + " MiB";
    return std::to_string(bytes) + " bytes";
}

std::string ReadWholeFile(const std::filesystem::path& file, std::uint64_t largest) {
    const int fd = OpenForReading(file);
    if (fd < 0) throw IoError(IoCodeFromErrno(errno, IoAction::Open));
    try {
        const std::int64_t size = PlainFileSize(fd);
        // A size of -1 marks something that is not a plain file, refused without reading.
        if (size < 0) throw IoError(kIoAccessDenied);
        if (static_cast<std::uint64_t>(size) > largest) throw FileTooLargeError(largest);
        std::string bytes = ReadToEnd(fd, static_cast<std::uint64_t>(size), largest);
        Close(fd);
        return bytes;
    } catch (...) {
        Close(fd);
        throw;
    }
}

}  // namespace quom
