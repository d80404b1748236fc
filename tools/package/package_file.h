// A Tovo package on disk: the stub, its configuration record and a zip archive, one
// after the other.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/package/record.h"
#include "tools/package/zip_writer.h"

namespace tovo_pack {

// The stub's length, where it expects its configuration record.
inline constexpr std::uint64_t kStubSize = 39424;

// The file name of the POSIX stub where the kit's tools look for it by default.
inline constexpr const char* kStubFileName = "tovo";

// Reads the stub and checks its length against stubSize. Returns false with a message
// in error.
bool ReadStub(const std::filesystem::path& stub, std::uint64_t stubSize,
              std::vector<std::uint8_t>* bytes, std::string* error);

// Reads an existing archive to be packed whole; refuses anything but a plain file and
// an archive larger than memory holds. false with a message in error.
bool ReadArchive(const std::filesystem::path& archive, std::vector<std::uint8_t>* bytes,
                 std::string* error);

// Checks the archive (CheckArchive) and writes stub, record and archive to output,
// runnable by everyone who may read it. The package is written beside output under
// another name and renamed over it when complete (PackageOutput), so a failure leaves
// no half package and any earlier file as it was. Returns false with a message in
// error.
bool WritePackage(const std::filesystem::path& output, const std::vector<std::uint8_t>& stub,
                  const Record& record, const std::vector<std::uint8_t>& zip, std::string* error);

// Writes stub, record and the archive of sources (WriteZipOf) to output as WritePackage
// does; the files are read a piece at a time, never whole.
bool WritePackageOf(const std::filesystem::path& output, const std::vector<std::uint8_t>& stub,
                    const Record& record, const std::vector<ZipSource>& sources,
                    const ZipOptions& options, std::string* error,
                    const ZipProgress& progress = {});

// Whether file is a Tovo package: a configuration record where the stub ends.
bool IsTovoPackage(const std::filesystem::path& file);

// A file a package is made of besides its entries: the stub, an archive, a player.
struct NamedInput {
    std::string what;  // "the stub"
    std::filesystem::path path;
};

// An empty text when output, if it exists, is none of the files of sources nor of
// others, compared as files (device and inode), so that no link or ".." hides one;
// else why writing it would destroy a file the package is made of.
std::string CheckOutputIsNoInput(const std::filesystem::path& output,
                                 const std::vector<ZipSource>& sources,
                                 const std::vector<NamedInput>& others = {});

// The stub a tool at program_folder uses when none is named: "tovo" beside the tool,
// else the installed kit's (program_folder/../lib/quom-kit/compiler/tovo). Empty when
// neither exists.
std::filesystem::path DefaultStub(const std::filesystem::path& program_folder);

}  // namespace tovo_pack
