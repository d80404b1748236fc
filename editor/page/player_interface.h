// What the editor fixes about the kit's sibling programs: the folders below the
// editor's own folder, the programs started there, and the page the player opens.
#pragma once

namespace quom {

inline constexpr const char* kTestFolder = "temp";
inline constexpr const char* kHelpFolder = "help";
inline constexpr const char* kCompilerFolder = "compiler";

inline constexpr const char* kPlayerProgram = "run.exe";
inline constexpr const char* kHelpProgram = "help.exe";
inline constexpr const char* kCompilerProgram = "comp.exe";

// The page the player shows first, read from its current folder.
inline constexpr const char* kFirstPageName = "firstpag.qmx";

// The file beside the player that holds its window's title, one line of UTF-8: a
// package's caption, which comp.exe writes (player_title.h).
inline constexpr const char* kTitleFileName = "run.title";

// run.exe --temporary-folder FOLDER: the folder a package's stub made in the temporary
// folder for this run, which the player removes when the run is over (run_folder.h).
inline constexpr const char* kTemporaryFolderOption = "--temporary-folder";

// run.exe --full-screen: the page starts on the whole screen, scaled to fit
// (page_access.h); F11 and Escape leave and take full screen as the person wishes. A
// package whose author chose full screen starts its player so.
inline constexpr const char* kFullScreenOption = "--full-screen";

}  // namespace quom
