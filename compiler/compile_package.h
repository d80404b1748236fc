// Turning a folder of pages into a Tovo package: the folder's files, the first page
// again as "firstpag.qmx", the player as "run.exe" with the runtime folder it loads
// from, and a record whose command starts the player in the extraction folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "compiler/build_progress.h"
#include "compiler/package_signing.h"
#include "compiler/package_target.h"
#include "compiler/page_check.h"
#include "editor/page/player_interface.h"
#include "tools/package/zip_writer.h"

namespace quom {

// "><" stands for the extraction folder in the command, the temporary folder in the
// default folder.
inline constexpr const char* kPackageCommand = "><run.exe";
inline constexpr const char* kTemporaryFolder = "><";
// The title of a package's messages when no caption is given (the stub's own).
inline constexpr const char* kDefaultCaption = "PROGRAM";
// A Linux package that extracts into the temporary folder gets a folder of its own
// there for every run; its player removes it when it ends (kTemporaryFolderOption).
inline constexpr const char* kTemporaryRunCommand = "><run.exe|--temporary-folder ><";
static_assert(std::string_view(kTemporaryRunCommand).find(kTemporaryFolderOption) == 10);

// The Linux runtime folder (packaging/make-linux-runtime.sh): beside the player in a
// package, under this name, with its qt.conf at the package's top. The folder the kit
// keeps also holds the travelling player (run.exe); its parts "midi" and "kit" go into
// a package only when a page plays MIDI, and when the package is the kit; the faces of
// metafiles' texts only when a page shows a metafile.
inline constexpr const char* kRuntimeFolder = "quom-runtime";
inline constexpr const char* kRuntimeQtConf = "qt.conf";
inline constexpr const char* kRuntimeMidiPart = "midi/";
inline constexpr const char* kRuntimeKitPart = "kit/";
inline constexpr const char* kRuntimeMetafileFaces = "fonts/metafile/";

struct CompileOptions {
    std::filesystem::path pages;    // the folder of pages
    std::string first_page;         // a page file in it, relative to it, in UTF-8
    std::filesystem::path output;   // the package to write
    std::filesystem::path stub;     // the Tovo stub
    std::filesystem::path player;   // run.exe to put in the package
    std::filesystem::path runtime;  // its runtime folder (linux), none when empty
    bool whole_runtime = false;     // every part of it (the kit package)
    // The title of the package's messages (kDefaultCaption when empty), or of the web
    // page (the folder's name when empty).
    std::string caption;
    std::string message;                          // start-up message, none when empty
    std::string folder = kTemporaryFolder;        // where the package extracts
    bool full_screen = false;                     // the player starts on the whole screen
    PackageTarget target = PackageTarget::Linux;  // the system the package plays on
    std::filesystem::path program_folder;         // comp.exe's, where the defaults lie
    SigningOptions signing;                       // windows: the signature, if any
};

struct CompileSummary {
    std::size_t files = 0;     // files in the archive (folders not counted)
    std::uintmax_t bytes = 0;  // the package's size
    std::filesystem::path output;
    bool replaced_first_page = false;  // the folder's own firstpag.qmx was another page
    bool refused_names = false;        // names the stub or the target's system cannot take
    PageCheck check;
};

// The command the package's record starts the player with: run.exe in the extraction
// folder, told the run's own folder when a Linux package extracts into the temporary
// folder, and --full-screen when the author chose it.
std::string PackageCommand(const CompileOptions& options);

// Checks the pages (CheckPages) and, when nothing is missing, writes the package.
// Returns false with the reason in error; a refusal for missing files lists them one
// a line, as does a refusal of names the stub or Windows cannot take. progress is told
// the stages, and before each file is packed, its name and the bytes packed so far.
bool CompilePackage(const CompileOptions& options, CompileSummary* summary, std::string* error,
                    const ProgressReport& progress = {});

// Why the options cannot make a package (a folder, page, player, runtime or stub that
// is not there, a text longer than the record's 255 bytes), or empty when they can.
std::string CheckCompileOptions(const CompileOptions& options);

}  // namespace quom
