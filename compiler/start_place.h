// Where comp.exe's window starts, one rule for every system: the editor passes nothing
// to comp.exe, so it starts where it last built, or else finds the folder of pages
// where the editor leaves pages, and proposes the file built where the person can find
// and write it.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "compiler/compile_memory.h"

namespace quom {

// The places the rule looks at.
struct PersonPlaces {
    // The editor's program folder, one up from comp.exe's: the kit.
    std::filesystem::path kit;
    // The person's documents folder (home on Linux).
    std::filesystem::path documents;
    // Whether the person may make files in a folder: the system's answer, or a table's.
    std::function<bool(const std::filesystem::path&)> can_write;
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
// the documents folder (never its parent, the folder of every person's home on Linux).
std::filesystem::path ProposedOutput(const std::filesystem::path& pages, std::string_view extension,
                                     const PersonPlaces& places);

// What the window shows first.
struct StartValues {
    std::filesystem::path pages;
    std::string first_page;  // empty: the first of the folder's choices
    std::filesystem::path output;
};

// The remembered folder of pages while it is there, with its first page while that
// page is there and its file (with extension) while its folder may still be written;
// else the folder StartPagesFolder finds; each value not remembered as ProposedOutput
// and the first of the choices give it.
StartValues StartingValues(const CompileMemory& memory, std::string_view extension,
                           const PersonPlaces& places);

}  // namespace quom
