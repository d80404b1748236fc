// A package file being written: bytes appended in order into a private temporary file
// beside the package's name, earlier bytes patched once they are known (an entry's
// sizes behind its data), and the whole renamed over the name only when every byte is
// on disk (quom::FileReplacement). A package never exists half written, and a failure
// leaves any earlier file under the name as it was. What stays per system is the
// removal of the temporary file when the program is interrupted and the words of an
// error: package_output_posix.cpp and package_output_win32.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "editor/page/atomic_file.h"

namespace tovo_pack {

class PackageOutput {
  public:
    explicit PackageOutput(std::filesystem::path target) : file_(std::move(target)) {}
    // Removes the temporary file unless Commit put it in place. A signal that ends the
    // program meanwhile (Ctrl-C, a kill; on Windows Ctrl-C or a closed console) removes
    // it too.
    ~PackageOutput();
    PackageOutput(const PackageOutput&) = delete;
    PackageOutput& operator=(const PackageOutput&) = delete;

    // Creates the temporary file. Refuses a target that exists and is no plain file (a
    // rename would replace a pipe or a device instead of writing to it) or may not be
    // written. false with the reason in error.
    bool Open(std::string* error);

    // Appends size bytes. false on a failure (a full disk, a file size limit), after
    // which every call fails and Error() says why.
    bool Append(const void* data, std::size_t size);
    // Writes size bytes over earlier ones at position.
    bool Patch(std::uint64_t position, const void* data, std::size_t size);
    // How many bytes have been appended.
    std::uint64_t Position() const { return position_; }

    // Puts the file in place under the target's name, runnable by everyone who may
    // read it when runnable. false with the reason in error.
    bool Commit(bool runnable, std::string* error);

    // "cannot write TARGET: reason" for the first failure.
    std::string Error() const;

  private:
    bool Failed(const std::error_code& error);
    // The reason of an error, in the system's words.
    static std::string Reason(const std::error_code& error);
    // An interrupt removes the temporary file from Watch until StopWatching.
    void Watch();
    void StopWatching();

    quom::FileReplacement file_;
    std::error_code error_;  // the first failure
    bool watching_ = false;
    std::uint64_t position_ = 0;
};

}  // namespace tovo_pack
