// The whole-file reader's system calls on Windows, by wide names.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include "editor/page/whole_file_platform.h"

namespace quom::whole_file {

int OpenForReading(const std::filesystem::path& file) {
    return ::_wopen(file.c_str(), _O_RDONLY | _O_BINARY);
}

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

}  // namespace quom::whole_file
