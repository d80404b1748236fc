// What comp.exe's windows say, the same on every system: the Qt window on Linux and the
// Win32 one on Windows take their texts and their lists from here.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "compiler/build_progress.h"
#include "compiler/compile_targets.h"
#include "compiler/page_check.h"

namespace quom {

inline constexpr const char* kCompilerTitle = "Compile pages into a package";

// The target as the "Build:" list shows it: its label, and " (unavailable here)" when
// this build cannot make it.
std::string TargetLabel(const CompileTarget& target);

// The page files of folder (not below it), in UTF-8, by name with firstpag.qmx first:
// the first-page choices.
std::vector<std::string> FirstPageChoices(const std::filesystem::path& folder);

// Check's report, one line each: how many pages were read, each page that cannot be
// read, each missing file, each note, and "Nothing is missing." when the pages can be
// built.
std::string CheckReport(const PageCheck& check);

// The progress bar's text: the stage, the files done of how many, and the share of the
// bytes packed ("Packing (3 of 10 files): 35%").
std::string ProgressText(const BuildProgress& progress);

// The messages of Build.
std::string NotBuiltSeeList(const CompileTarget& target);
std::string ReplaceQuestion(const std::string& file);
std::string NotBuiltMessage(const CompileTarget& target, const std::string& why);
std::string BuiltMessage(const CompileTarget& target, const std::string& summary);

}  // namespace quom
