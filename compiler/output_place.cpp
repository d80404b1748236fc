#include "compiler/output_place.h"

#include "tools/package/source_file.h"

namespace quom {

namespace fs = std::filesystem;

namespace {

// Where a file written under path lands: its folder with every link followed, and its
// own name (a link under the name itself is replaced, not written through).
fs::path LandingPlace(const fs::path& path) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec).lexically_normal();
    return fs::weakly_canonical(absolute.parent_path(), ec) / absolute.filename();
}

bool LiesIn(const fs::path& inner, const fs::path& folder) {
    const fs::path relative = inner.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

// Whether path's folder, or a folder above it, is folder, compared as files (device
// and inode; on Windows the volume's serial number and the file's index), so that
// letter case, a short (8.3) name or a link that spells the folder otherwise is caught.
// Both the path as written and as it lands are walked: a ".." after a link leads
// elsewhere in each.
bool LiesInFolderItself(const fs::path& path, const tovo_pack::FileIdentity& folder) {
    if (!folder.known) return false;
    std::error_code ec;
    for (const fs::path& start : {fs::absolute(path, ec).lexically_normal(), LandingPlace(path)}) {
        for (fs::path above = start.parent_path(); !above.empty(); above = above.parent_path()) {
            if (tovo_pack::IdentityOf(above) == folder) return true;
            if (!above.has_relative_path()) break;
        }
    }
    return false;
}

}  // namespace

std::string OutputPlaceProblem(const std::string& what, const fs::path& output,
                               const fs::path& pages,
                               const std::vector<tovo_pack::ZipSource>& inputs,
                               const std::vector<tovo_pack::NamedInput>& others) {
    std::error_code ec;
    const fs::path folder = fs::weakly_canonical(fs::absolute(pages, ec), ec);
    if (LiesIn(LandingPlace(output), folder) ||
        LiesInFolderItself(output, tovo_pack::IdentityOf(pages))) {
        return what + " " + output.string() + " lies in the folder of pages " + pages.string() +
               ", whose files it is built from; choose another name, outside that folder";
    }
    const tovo_pack::FileIdentity written = tovo_pack::IdentityOf(output);
    if (!written.known) return {};
    for (const tovo_pack::NamedInput& other : others) {
        if (!other.path.empty() && tovo_pack::IdentityOf(other.path) == written) {
            return what + " " + output.string() + " is " + other.what + " " + other.path.string() +
                   ", which it is made of; choose another name";
        }
    }
    for (const tovo_pack::ZipSource& input : inputs) {
        if (!input.folder && tovo_pack::IdentityOf(input.path) == written) {
            return what + " " + output.string() + " is " + input.path.string() +
                   ", which it is made of; choose another name";
        }
    }
    return {};
}

}  // namespace quom
