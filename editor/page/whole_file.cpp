#include "whole_file.h"

#include <cerrno>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quom {

namespace {

constexpr std::uint64_t kMebibyte = std::uint64_t{1} << 20;
constexpr unsigned kChunk = 65536;

#ifdef _WIN32

int OpenForReading(const std::filesystem::path& file) {
    return ::_wopen(file.c_str(), _O_RDONLY | _O_BINARY);
}

// The size of a plain file, or -1 for anything else.
std::int64_t PlainFileSize(int fd) {
    struct _stati64 st;
    if (::_fstati64(fd, &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) return -1;
    return st.st_size;
}

long ReadSome(int fd, char* buffer, unsigned size) {
    return ::_read(fd, buffer, size);
}

void Close(int fd) {
    ::_close(fd);
}

#else

// Without O_NONBLOCK, opening a pipe would wait for a writer before the descriptor
// could be looked at; for a plain file the flag changes nothing.
int OpenForReading(const std::filesystem::path& file) {
    return ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

std::int64_t PlainFileSize(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return st.st_size;
}

long ReadSome(int fd, char* buffer, unsigned size) {
    ssize_t n;
    do {
        n = ::read(fd, buffer, size);
    } while (n < 0 && errno == EINTR);
    return static_cast<long>(n);
}

void Close(int fd) {
    ::close(fd);
}

#endif

// Reads to the end, or throws once more than largest bytes have come.
std::string ReadToEnd(int fd, std::uint64_t expected, std::uint64_t largest) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(expected));
    char buffer[kChunk];
    long n;
    while ((n = ReadSome(fd, buffer, kChunk)) > 0) {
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
    if (bytes != 0 && bytes % kMebibyte == 0) return std::to_string(bytes / kMebibyte) + " MiB";
    return std::to_string(bytes) + " bytes";
}

std::string ReadWholeFile(const std::filesystem::path& file, std::uint64_t largest) {
    const int fd = OpenForReading(file);
    if (fd < 0) throw IoError(IoCodeFromErrno(errno, IoAction::Open));
    try {
        const std::int64_t size = PlainFileSize(fd);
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
