/*
 * Builds a package file from a stub, an encoded record and a zip archive, given whole in memory
 * (WritePackage) or written from sources as it goes (WritePackageOf). Both go through
 * WritePackageWith: encode the record, open the output, append stub then record, let a callback
 * append the archive, and commit only when all succeeded. The other functions read inputs and
 * check paths around a packing run.
 */
#include "tools/package/package_file.h"

#include <cstring>
#include <fstream>
#include <new>

#include "tools/package/package_output.h"
#include "tools/package/source_file.h"
#include "tools/package/zip_check.h"

namespace tovo_pack {

namespace fs = std::filesystem;

namespace {

// Writes stub and record to a new package file, the archive by writeArchive behind
// them, and puts the file in place.
bool WritePackageWith(const fs::path& output, const std::vector<std::uint8_t>& stub,
                      const Record& record,
                      const std::function<bool(PackageOutput*, std::string*)>& writeArchive,
                      std::string* error) {
    // Encoded before Open, so a text too long for the record fails before a temporary file exists.
    std::vector<std::uint8_t> recordBytes;
    if (!EncodeRecord(record, &recordBytes, error)) return false;
    PackageOutput out(output);
    if (!out.Open(error)) return false;
    // The first write failure is kept by out, so its message comes from out.Error().
    if (!out.Append(stub.data(), stub.size()) ||
        !out.Append(recordBytes.data(), recordBytes.size())) {
        *error = out.Error();
        return false;
    }
    // Commit runs only after the archive was written; on any failure out is destroyed uncommitted
    // and its destructor abandons the temporary file.
    return writeArchive(&out, error) && out.Commit(true, error);
}

}  // namespace

bool ReadStub(const fs::path& stub, std::uint64_t stubSize, std::vector<std::uint8_t>* bytes,
              std::string* error) {
    SourceFile file;
    if (!file.Open(stub, {}, {}, error)) return false;
    // The stub finds its record at its own length; any other length breaks the package.
    if (file.Size() != stubSize) {
        *error = "the stub " + stub.string() + " is " + std::to_string(file.Size()) +
                 " bytes long; a Tovo stub is exactly " + std::to_string(stubSize);
        return false;
    }
    if (!file.ReadWhole(bytes)) {
        *error = "cannot read the stub " + stub.string();
        return false;
    }
    return true;
}

bool ReadArchive(const fs::path& archive, std::vector<std::uint8_t>* bytes, std::string* error) {
    SourceFile file;
    if (!file.Open(archive, {}, {}, error)) return false;
    // The archive is checked in memory, whole: one larger than memory allows is refused
    // before it is read.
    try {
        // ReadWhole resizes bytes to the whole file first, which is where an archive too large
        // throws bad_alloc.
        if (file.ReadWhole(bytes)) return true;
        *error = "cannot read the archive " + archive.string();
    } catch (const std::bad_alloc&) {
        *error = "cannot read the archive " + archive.string() + ": it is " +
                 std::to_string(file.Size()) +
                 " bytes long, more than memory allows to check it (pack its files instead)";
    }
    return false;
}

bool WritePackage(const fs::path& output, const std::vector<std::uint8_t>& stub,
                  const Record& record, const std::vector<std::uint8_t>& zip, std::string* error) {
    // The archive stands behind the stub and the record, where offsets written by zip -A
    // count from.
    std::vector<std::uint8_t> recordBytes;
    // CheckArchive learns how many bytes precede the archive: a 39424-byte stub and a 20-byte
    // record give 39444. The record is encoded here only for its length; WritePackageWith encodes
    // it again.
    if (!EncodeRecord(record, &recordBytes, error) ||
        !CheckArchive(zip, error, stub.size() + recordBytes.size())) {
        return false;
    }
    return WritePackageWith(
        output, stub, record,
        [&](PackageOutput* out, std::string* failure) {
            if (out->Append(zip.data(), zip.size())) return true;
            *failure = out->Error();
            return false;
        },
        error);
}

bool WritePackageOf(const fs::path& output, const std::vector<std::uint8_t>& stub,
                    const Record& record, const std::vector<ZipSource>& sources,
                    const ZipOptions& options, std::string* error, const ZipProgress& progress) {
    return WritePackageWith(
        output, stub, record,
        [&](PackageOutput* out, std::string* failure) {
            return WriteZipOf(sources, options, out, failure, progress);
        },
        error);
}

bool IsTovoPackage(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char signature[sizeof kRecordSignature - 1] = {};
    in.seekg(static_cast<std::streamoff>(kStubSize));
    in.read(signature, sizeof signature);
    // The 3 signature letters are compared without the string's terminating zero; a file too short
    // to hold them at kStubSize, or one that cannot be opened, leaves the stream failed and gives
    // false.
    return in && std::memcmp(signature, kRecordSignature, sizeof signature) == 0;
}

std::string CheckOutputIsNoInput(const fs::path& output, const std::vector<ZipSource>& sources,
                                 const std::vector<NamedInput>& others) {
    // Compared as files, not as names: a link or a ".." leads to the same file.
    const FileIdentity written = IdentityOf(output);
    // An output that does not exist yet cannot be any input.
    if (!written.known) return {};
    for (const NamedInput& other : others) {
        if (!other.path.empty() && IdentityOf(other.path) == written) {
            return "the package file " + output.string() + " is " + other.what + " " +
                   other.path.string() + ", which the package is made of; choose another name";
        }
    }
    for (const ZipSource& s : sources) {
        if (!s.folder && IdentityOf(s.path) == written) {
            return "the package file " + output.string() + " is " + s.path.string() +
                   ", which goes into the package; choose another name";
        }
    }
    return {};
}

fs::path DefaultStub(const fs::path& program_folder) {
    std::error_code ec;
    for (const fs::path& candidate :
         {program_folder / kStubFileName,
          program_folder / ".." / "lib" / "quom-kit" / "compiler" / kStubFileName}) {
        // ec makes an unreadable candidate count as missing instead of throwing; lexically_normal
        // folds the "..", so for program_folder /opt/x/bin the result reads
        // /opt/x/lib/quom-kit/compiler/tovo.
        if (fs::is_regular_file(candidate, ec)) return candidate.lexically_normal();
    }
    return {};
}

}  // namespace tovo_pack
