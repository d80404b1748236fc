// What the back ends of the source files share: the rules above the system's calls.
#include "tools/package/source_file.h"

namespace tovo_pack {

namespace fs = std::filesystem;

bool LiesWithin(const fs::path& inner, const fs::path& folder) {
    const fs::path relative = inner.lexically_relative(folder);
    // A path equal to folder gives "." and one outside starts with "..", so neither counts as
    // within; /a/b against /a gives b, which does.
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

std::uint32_t ModeByName(const std::string& name) {
    const bool program = name.size() > 4 && (name.ends_with(".exe") || name.ends_with(".EXE"));
    return program ? 0755 : 0644;
}

bool SourceFile::ReadWhole(std::vector<std::uint8_t>* bytes) {
    bytes->resize(static_cast<std::size_t>(size_));
    std::size_t done = 0;
    while (done < bytes->size()) {
        const long n = Read(bytes->data() + done, bytes->size() - done);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    // A file that shrank since Open ends early in the loop above; one that grew still has a byte
    // here; both fail.
    std::uint8_t more;
    return Read(&more, 1) == 0;
}

}  // namespace tovo_pack
