// Reading a whole file into memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>

#include "editor/page/quom_error.h"

namespace quom {

// A file holds more bytes than its reader takes. Callers word it for what the file
// is; what() alone says "File is larger than 64 MiB".
class FileTooLargeError : public QuomError {
  public:
    explicit FileTooLargeError(std::uint64_t largest);
    std::uint64_t largest() const { return largest_; }

  private:
    std::uint64_t largest_;
};

// "64 MiB" for a whole number of mebibytes, "1000 bytes" otherwise: for messages.
std::string ByteCountText(std::uint64_t bytes);

// The file's bytes. Throws IoError when the file cannot be opened or read. Anything
// but a plain file (a folder, a pipe that would wait for a writer, a device such as
// /dev/zero that never ends) is refused as access denied, judged on the opened file
// and never read. A file of more than largest bytes throws FileTooLargeError, before
// anything is read when its size says so, and at the latest once largest bytes are
// passed when it grows while being read: memory stays bounded by largest.
std::string ReadWholeFile(const std::filesystem::path& file,
                          std::uint64_t largest = std::numeric_limits<std::uint64_t>::max());

}  // namespace quom
