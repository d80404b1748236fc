// What comp.exe remembers between its runs: the last folder of pages it built, and the
// first page and the file chosen for it. The editor starts comp.exe with nothing, so
// this small file of comp.exe's own, in the person's settings folder, is how its window
// starts where the person left it.
#pragma once

#include <filesystem>
#include <string>

namespace quom {

struct CompileMemory {
    std::filesystem::path pages;  // empty: nothing remembered
    std::string first_page;
    std::filesystem::path output;
};

// The memory's file: "quom-kit/compiler.txt" in the person's settings folder; empty
// when the system names none.
std::filesystem::path CompileMemoryFile();

// The memory in file; an empty one when the file is missing or unreadable, and without
// a line the file does not hold.
CompileMemory ReadCompileMemory(const std::filesystem::path& file);

// Replaces file with memory, making its folder first. False when it cannot be written:
// the build was made all the same, so this is no error to show.
bool WriteCompileMemory(const std::filesystem::path& file, const CompileMemory& memory);

}  // namespace quom
