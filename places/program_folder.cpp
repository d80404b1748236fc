#include "places/program_folder.h"

#include <system_error>

namespace quom {

namespace fs = std::filesystem;

fs::path ProgramFolderOf(const fs::path& program_file) {
    const fs::path::string_type& path = program_file.native();
    return fs::path(ProgramFolderText<fs::path::value_type>(path, SystemPaths()));
}

fs::path SiblingFolder(const fs::path& program_folder, std::string_view name) {
    fs::path::string_type folder = program_folder.native();
    folder.push_back(static_cast<fs::path::value_type>(SystemPaths().separator));
    // The sibling folders' names are plain ASCII.
    for (const char c : name) folder.push_back(static_cast<fs::path::value_type>(c));
    return fs::path(folder);
}

fs::path TestFolder(const fs::path& program_folder) {
    const fs::path kit_folder = SiblingFolder(program_folder, kTestFolder);
    std::error_code error;
    if (!fs::is_directory(kit_folder, error) || CanWriteInto(kit_folder)) return kit_folder;
    const fs::path cache = UserCacheFolder();
    if (cache.empty()) return kit_folder;
    fs::path own = cache / "quom-kit" / kTestFolder;
    // A folder that cannot be made fails where Test writes into it, with its message.
    fs::create_directories(own, error);
    return own.make_preferred();
}

}  // namespace quom
