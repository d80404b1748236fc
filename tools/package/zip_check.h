// Checks that a zip archive is one the Tovo stub can extract, before it is packed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tovo_pack {

// True when the stub can extract every entry of zip: the archive ends with its end
// record (and comment), its central directory agrees with the local headers (listed in
// any order, no two entries overlapping), every entry is stored or deflated (with at
// most traditional zip encryption) and has a name the stub writes. Otherwise false with
// a message naming the first problem in error. archiveStart is where the archive will
// stand in the package: the directory's offsets may count from there or, as zip -A
// writes them, from the start of the package.
bool CheckArchive(const std::vector<std::uint8_t>& zip, std::string* error,
                  std::uint64_t archiveStart = 0);

// The reason the stub refuses an entry name, or nullptr when it takes it: empty, longer
// than the stub's 257-byte name buffer, absolute, holding a ":" or a ".." component
// (with either separator).
const char* RefusedNameReason(const std::string& name);

}  // namespace tovo_pack
