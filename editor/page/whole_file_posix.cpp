// The whole-file reader's system calls on POSIX.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "editor/page/whole_file_platform.h"

namespace quom::whole_file {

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

}  // namespace quom::whole_file
