#include "package_file.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>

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

    fs::path partial = output;
    partial += ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        const std::vector<std::uint8_t>* parts[] = {&stub, &recordBytes, &zip};
        for (const auto* part : parts) {
            out.write(reinterpret_cast<const char*>(part->data()),
                      static_cast<std::streamsize>(part->size()));
        }
        out.close();
        if (!out) {
            std::error_code ec;
            fs::remove(partial, ec);
            *error = "cannot write " + output.string();
            return false;
        }
    }
    ::chmod(partial.c_str(), 0755);
    std::error_code ec;
    fs::rename(partial, output, ec);
    if (ec) {
        fs::remove(partial, ec);
        *error = "cannot write " + output.string() + ": " + ec.message();
        return false;
    }
    return true;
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
