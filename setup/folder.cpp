// Opening a folder component by component, on both systems: the walk is the same, each
// system opens the first folder and each child its own way.
#include "setup/folder.h"

namespace quom::setup {
namespace fs = std::filesystem;

std::string Folder::Open(const fs::path& path, const fs::path& trusted, bool make,
                         std::vector<fs::path>* made, Folder* out) {
    const fs::path wanted = path.lexically_normal();
    if (!wanted.is_absolute()) return "the folder " + TextOf(path) + " is not a full path";
    fs::path start = wanted.root_path();
    const fs::path base = trusted.lexically_normal();
    const fs::path below = wanted.lexically_relative(base);
    if (!trusted.empty() && base.is_absolute() && !below.empty() && *below.begin() != "..") {
        start = base;
    }
    Folder folder;
    if (std::string error = OpenStart(start, &folder); !error.empty()) return error;
    for (const fs::path& part : wanted.lexically_relative(start)) {
        if (part == "." || part.empty()) continue;
        Folder next;
        bool made_here = false;
        if (std::string error = folder.Child(TextOf(part), make, &made_here, &next);
            !error.empty()) {
            return error;
        }
        if (made_here && made) made->push_back(next.path_);
        folder = std::move(next);
    }
    *out = std::move(folder);
    return {};
}

}  // namespace quom::setup
