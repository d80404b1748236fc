// The setup as a command, for terminals and tests:
//   quom-setup --install [--target FOLDER] [--from FOLDER] [--yes]
//   quom-setup --uninstall [--target FOLDER] [--yes]
//   quom-setup --where
// --from: the extracted kit (the program's own folder otherwise); --yes: an earlier
// install is replaced, an uninstall not asked about. Without --yes the question is put
// on the terminal.
#pragma once

#include <filesystem>

namespace quom::setup {

// True when the arguments ask for the command rather than the window.
bool WantsCommand(int argc, char** argv);

// Runs the command; the program's exit code.
int RunCommand(int argc, char** argv, const std::filesystem::path& program_folder);

}  // namespace quom::setup
