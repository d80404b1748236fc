/*
 * Chooses where comp.exe's window starts: the folder of pages, the first page and the file
 * proposed for the build. Paths are resolved before being compared, and a folder suits the build
 * when it exists, can be written, and is neither the kit, nor inside the pages, nor the documents
 * folder's parent. StartingValues keeps each remembered value only while it still holds, and falls
 * back to StartPagesFolder and ProposedOutput.
 */
#include "compiler/start_place.h"

#include <string>
#include <vector>

#include "compiler/system_places.h"
#include "editor/page/page_file.h"
#include "places/path_text.h"
#include "places/program_folder.h"
#include "places/system_folders.h"

namespace quom {

namespace fs = std::filesystem;

namespace {

// The name a file built from the Test folder gets.
constexpr const char* kTestFolderProduct = "pages";

// Made absolute and normalised, then symlinks resolved where the path exists; if resolving fails
// the absolute path is kept.
fs::path Resolved(const fs::path& path) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec).lexically_normal();
    const fs::path resolved = fs::weakly_canonical(absolute, ec);
    return ec ? absolute : resolved;
}

// Whether inner is folder or lies below it, both resolved.
bool IsOrLiesIn(const fs::path& inner, const fs::path& folder) {
    // Equal folders give ".", which counts; /a/b/c against /a/b gives "c", but /a/x gives "../x";
    // paths with no common root give an empty path and count as outside.
    const fs::path relative = Resolved(inner).lexically_relative(Resolved(folder));
    return !relative.empty() && *relative.begin() != "..";
}

// A folder that cannot be listed yields no entries, so it holds no page.
bool HoldsPage(const fs::path& folder) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.path().extension() == kPageFileExtension && entry.is_regular_file(ec))
            return true;
    }
    return false;
}

bool IsTestFolder(const fs::path& folder, const PersonPlaces& places) {
    std::error_code ec;
    // equivalent with an error code returns false when either folder is missing, so a missing Test
    // folder never matches.
    for (const fs::path& test : {SiblingFolder(places.kit, kTestFolder), TestFolder(places.kit)}) {
        if (fs::equivalent(folder, test, ec)) return true;
    }
    return false;
}

// A folder the file may be proposed in.
bool Suits(const fs::path& folder, const fs::path& pages, const PersonPlaces& places) {
    std::error_code ec;
    // A PersonPlaces with no can_write asks the system.
    const auto can_write = places.can_write ? places.can_write : CanWriteInto;
    // The documents folder's parent is refused only when documents has a relative part, so an
    // empty or root documents path excludes nothing; for documents /home/ann, /home is refused.
    return !folder.empty() && fs::is_directory(folder, ec) && can_write(folder) &&
           !IsOrLiesIn(folder, places.kit) && !IsOrLiesIn(folder, pages) &&
           !(places.documents.has_relative_path() &&
             fs::equivalent(folder, Resolved(places.documents).parent_path(), ec));
}

fs::path WithExtension(fs::path file, std::string_view extension) {
    return file.replace_extension(fs::path(std::string(extension)));
}

}  // namespace

PersonPlaces PlacesOf(const fs::path& compiler_folder) {
    return {ProgramFolderOf(compiler_folder), DocumentsFolder(), CanWriteInto};
}

fs::path StartPagesFolder(const PersonPlaces& places) {
    const fs::path test = TestFolder(places.kit);
    return HoldsPage(test) ? test : places.documents;
}

fs::path ProposedOutput(const fs::path& pages, std::string_view extension,
                        const PersonPlaces& places) {
    const fs::path folder = Resolved(pages);
    const bool test = IsTestFolder(folder, places);
    // A root folder has no name and also gives "pages"; for /x/Book and ".html" the name is
    // Book.html.
    fs::path name =
        test || !folder.has_filename() ? fs::path(kTestFolderProduct) : folder.filename();
    name += fs::path(std::string(extension));
    std::vector<fs::path> candidates;
    if (!test) candidates.push_back(folder.parent_path());
    candidates.push_back(places.documents);
    for (const fs::path& candidate : candidates) {
        if (Suits(candidate, folder, places)) return candidate / name;
    }
    // When no candidate suits, the documents folder is still proposed.
    return places.documents / name;
}

StartValues StartingValues(const CompileMemory& memory, std::string_view extension,
                           const PersonPlaces& places) {
    std::error_code ec;
    // A remembered folder that is gone gives way to the start rule entirely, and its first page
    // and output go with it.
    if (memory.pages.empty() || !fs::is_directory(memory.pages, ec)) {
        const fs::path pages = StartPagesFolder(places);
        return {pages, {}, ProposedOutput(pages, extension, places)};
    }
    StartValues values{memory.pages, {}, ProposedOutput(memory.pages, extension, places)};
    if (!memory.first_page.empty() &&
        fs::is_regular_file(memory.pages / TextPath(memory.first_page), ec)) {
        values.first_page = memory.first_page;
    }
    // The remembered file's extension follows the chosen target: /x/Book.package for ".exe"
    // becomes /x/Book.exe.
    if (memory.output.has_filename() && Suits(memory.output.parent_path(), memory.pages, places))
        values.output = WithExtension(memory.output, extension);
    return values;
}

}  // namespace quom
