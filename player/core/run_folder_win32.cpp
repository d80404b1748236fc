// The Windows stub extracts into the user's own temporary folder itself and makes no
// run folders, so there is nothing to claim or sweep.
#include "player/core/run_folder.h"

namespace quom {

std::filesystem::path TemporaryRoot() {
    return {};
}

RunFolder::~RunFolder() = default;

bool RunFolder::Claim(const std::filesystem::path&, const std::string&) {
    return false;
}

bool RunFolder::End() {
    return false;
}

void RunFolder::Forget() {}

int SweepStaleRunFolders(const std::filesystem::path&) {
    return 0;
}

}  // namespace quom
