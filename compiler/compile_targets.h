// What comp.exe builds from a folder of pages, one row per target: the command line
// chooses a row by its name (--target), the window by its label. A new target is one
// more row, made where its code lives and joined to the table by main.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/compile_package.h"

namespace quom {

enum class TargetOutcome {
    Built,
    Refused,  // the pages need files that are missing or cannot be read
    Failed,   // wrong options, or the file could not be written
};

struct TargetResult {
    TargetOutcome outcome = TargetOutcome::Failed;
    std::string text;  // the summary when built, else why nothing was built
};

struct CompileTarget {
    std::string name;       // "linux", as --target takes it
    std::string label;      // "Tovo package for Linux", as the window lists it
    std::string product;    // "package", "HTML file": what the window says it builds
    std::string extension;  // of the file the window proposes: ".package"
    // Whether the package's start-up message and extraction folder apply (the caption
    // titles every target's product).
    bool packs_player = true;
    // Whether building draws pictures with the system's drawing (Qt's on Linux), so
    // that the command line needs a GUI application for it.
    bool draws = false;
    // Whose rules the sounds of the pages are checked by.
    SoundPlayer sounds = SoundPlayer::Linux;
    std::function<TargetResult(const CompileOptions&, const ProgressReport&)> build;
    // Why this build of comp.exe cannot make the target, or empty when it can: the row
    // stays in the table so that its name and label are known, and building answers
    // with this reason (UnavailableHere).
    std::string unavailable;
    // The options as build takes them from the window or the command line: a package
    // takes its own system's stub, player and runtime where another system's defaults
    // stand. Empty: as given.
    std::function<CompileOptions(const CompileOptions&)> options_for;
};

// The Tovo package with the Linux player inside (CompilePackage). A stub, player or
// runtime left at the Windows defaults of the options' program folder is replaced by
// the Linux one the Windows kit carries (linux/ below comp.exe).
CompileTarget LinuxPackageTarget();
// The Tovo package for Windows: the Windows stub and player, names in code page 1252
// (CompilePackage). A stub or player left at the Linux defaults of the options'
// program folder is replaced by the Windows one beside comp.exe.
CompileTarget WindowsPackageTarget();

// The web target's row without its builder, which lives in compiler/web
// (WebPageTarget joins it); the table of a system without it lists the row
// UnavailableHere.
CompileTarget WebPageRow();

// row as a system that cannot build it offers it: the same name and texts, marked
// unavailable with why, and a build that writes nothing and fails with
// UnavailableText.
CompileTarget UnavailableHere(CompileTarget row, std::string why);

// "the linux target is unavailable here: WHY".
std::string UnavailableText(const CompileTarget& target);

// "Why." as the window shows it beside the choice; empty when the target can be built.
std::string UnavailableReason(const CompileTarget& target);

// Whether comp.exe's folder carries the POSIX stub and the Linux runtime with its
// player (DefaultStubFor, DefaultRuntimeFor), as the Windows kit does in linux/.
bool CarriesLinuxPlayer(const std::filesystem::path& folder);

// The targets of comp.exe on Windows, whose folder is folder: a Windows package first,
// the default; Linux packages where the folder carries the Linux player
// (CarriesLinuxPlayer), else unavailable; web pages by the row given, WebPageTarget,
// which lives in compiler/web.
std::vector<CompileTarget> WindowsKitTargets(CompileTarget web,
                                             const std::filesystem::path& folder = {});

// The row named name, or nullptr.
const CompileTarget* FindTarget(const std::vector<CompileTarget>& targets, std::string_view name);

// The target args choose with --target, or the first; nullptr for an unknown name.
const CompileTarget* ChosenTarget(const std::vector<CompileTarget>& targets,
                                  const std::vector<std::string>& args);

// What Check finds wrong before the pages are read: why target cannot be built from
// options (UnavailableText, or a wrong option of the files target's build packs, as
// options_for makes them), or empty.
std::string CheckTargetOptions(const CompileTarget& target, const CompileOptions& options);

// "linux, web", for messages.
std::string TargetNames(const std::vector<CompileTarget>& targets);

}  // namespace quom
