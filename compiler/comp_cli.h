// comp.exe's command-line form: the same package as the window builds, for scripts.
#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "compiler/compile_package.h"
#include "compiler/compile_targets.h"
#include "compiler/progress_line.h"

namespace quom {

// The options comp.exe uses when none are given: for a package of the system it runs
// on, the stub beside comp.exe (or in the installed kit) and the player in the kit's
// program folder, one up from comp.exe's (DefaultStubFor, DefaultPlayerFor).
CompileOptions DefaultCompileOptions(const std::filesystem::path& program_folder);

// Runs comp.exe with args (without the program name), building the target --target
// names among targets (the first when none is named). Exit status: 0 built, 1 refused
// (pages need missing files), 2 wrong use or failure. On a terminal, a progress line
// shows what is being done (ProgressLine), wiped before the summary is printed.
int RunCommandLine(const std::vector<std::string>& args,
                   const std::filesystem::path& program_folder, std::ostream& out,
                   std::ostream& err,
                   const std::vector<CompileTarget>& targets = {LinuxPackageTarget()},
                   const ProgressTerminal& terminal = {});

// A file's size as people read it: "532 bytes", "12.5 KiB", "3.1 MiB".
std::string SizeText(std::uintmax_t bytes);

// "12 files, 1.4 MB, in /home/ann/show.package" and the notes that go with it.
std::string DescribeSummary(const CompileSummary& summary);

}  // namespace quom
