#include "package_file.h"

#include <cstring>
#include <fstream>

#include "atomic_file.h"
#include "quom_error.h"
#include "zip_check.h"
#include "zip_writer.h"

namespace tovo_pack {

namespace fs = std::filesystem;

bool ReadStub(const fs::path& stub, std::uint64_t stubSize, std::vector<std::uint8_t>* bytes,
              std::string* error) {
    if (!ReadAll(stub, bytes)) {
        *error = "cannot read the stub " + stub.string();
        return false;
    }
    // The stub finds its record at its own length; any other length breaks the package.
    if (bytes->size() != stubSize) {
        *error = "the stub " + stub.string() + " is " + std::to_string(bytes->size()) +
                 " bytes long; a Tovo stub is exactly " + std::to_string(stubSize);
        return false;
    }
    return true;
}

bool WritePackage(const fs::path& output, const std::vector<std::uint8_t>& stub,
                  const Record& record, const std::vector<std::uint8_t>& zip, std::string* error) {
    std::vector<std::uint8_t> recordBytes;
    if (!EncodeRecord(record, &recordBytes, error)) return false;
    if (!CheckArchive(zip, error)) return false;
    std::string bytes;
    bytes.reserve(stub.size() + recordBytes.size() + zip.size());
    const std::vector<std::uint8_t>* parts[] = {&stub, &recordBytes, &zip};
    for (const auto* part : parts) bytes.append(part->begin(), part->end());
    try {
        quom::WriteFileAtomically(output, bytes, true);
    } catch (const quom::QuomError& e) {
        *error = "cannot write " + output.string() + ": " + e.what();
        return false;
    }
    return true;
}

bool IsTovoPackage(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char signature[sizeof kRecordSignature - 1] = {};
    in.seekg(static_cast<std::streamoff>(kStubSize));
    in.read(signature, sizeof signature);
    return in && std::memcmp(signature, kRecordSignature, sizeof signature) == 0;
}

std::string CheckOutputIsNoInput(const fs::path& output, const std::vector<ZipSource>& sources) {
    std::error_code ec;
    if (!fs::exists(output, ec)) return {};
    for (const ZipSource& s : sources) {
        if (!s.folder && fs::equivalent(s.path, output, ec)) {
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
        if (fs::is_regular_file(candidate, ec)) return candidate.lexically_normal();
    }
    return {};
}

}  // namespace tovo_pack
