// Where comp.exe's window starts, one rule for every system: the editor passes nothing
// to comp.exe and keeps no settings, so the folder of pages is found where the editor
// leaves pages, and the file built is proposed where the person can find and write it.
#pragma once

#include <filesystem>
#include <string_view>

namespace quom {

// The places the rule looks at.
struct PersonPlaces {
    // The editor's program folder, one up from comp.exe's: the kit.
    std::filesystem::path kit;
    // The person's documents folder (home on Linux).
    std::filesystem::path documents;
};

// The kit of comp.exe in compiler_folder, and this person's documents folder.
PersonPlaces PlacesOf(const std::filesystem::path& compiler_folder);

// The folder of pages shown first: the editor's Test folder (the kit's "temp", or the
// person's own folder the editor uses where that cannot be written) when it holds a
// page, else the documents folder.
std::filesystem::path StartPagesFolder(const PersonPlaces& places);

// The file proposed for what is built from pages, named after that folder with
// extension (".package", ".exe", ".html"): beside the folder, in the documents folder
// for the Test folder (named "pages", as "temp" tells nothing), and never in the kit's
// own folder, inside the folder of pages, or in a folder the person cannot write; then
// the documents folder, or its parent when the folder of pages is the documents folder.
std::filesystem::path ProposedOutput(const std::filesystem::path& pages, std::string_view extension,
                                     const PersonPlaces& places);

}  // namespace quom
