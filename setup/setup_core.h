// The kit's setup without any window: what an install writes, the install itself and
// the uninstall. The kit comes as an extracted folder holding its files and their list
// (kit-files.txt); the install copies them into the target folder, adds what the system
// needs to find the kit (commands, applications entries, shortcuts), and keeps a list of
// exactly what it wrote beside the kit (install-list.txt), which the uninstall removes.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace quom::setup {

// The kit's list of its files, in the folder the kit is extracted into.
inline constexpr char kKitFiles[] = "kit-files.txt";
// What an install wrote, in the kit's folder.
inline constexpr char kInstallList[] = "install-list.txt";

// A file the install writes outside the kit's folder: a command, an applications entry.
struct ExtraFile {
    std::filesystem::path path;
    std::string text;
    bool executable = false;
};

struct Plan {
    std::filesystem::path source;  // the extracted kit
    std::filesystem::path target;  // the kit's folder
    // The person's home folder, given by the system: folders in it are checked from it.
    std::filesystem::path trusted;
    std::vector<std::string> files;    // the kit's files, relative to source, '/' between
    std::vector<std::string> folders;  // the kit's empty folders (the editor's temp)
    std::vector<ExtraFile> extras;
};

// Reads source's kit-files.txt into plan's files and folders: one name a line, a
// folder's ending with '/'. Refuses names that would leave the kit's folder. source
// is opened under the rule of the folders written (plan's trusted set first).
std::string ReadKitFiles(const std::filesystem::path& source, Plan* plan);

// What the target holds before anything is written.
struct Inspection {
    std::string refused;   // why the install cannot go there; empty when it can
    bool earlier = false;  // an earlier install of the kit is there, to be replaced
};
Inspection Inspect(const Plan& plan);

// What an install or an uninstall came to: one message saying so, or what failed and
// why.
struct Result {
    bool ok = false;
    std::string message;
};

// A system's own part of an install, run once the files are in place (Windows'
// shortcuts and uninstall entry): adds a line to lines for each thing as soon as it has
// made it ("file PATH", "folder PATH", "key NAME"), and on failure says why; the
// install then takes back what the lines name. earlier: the lines of the install it
// replaces, whose things it may replace.
using Addition = std::function<std::string(const std::vector<std::string>& earlier,
                                           std::vector<std::string>* lines)>;
// Removes what a "key NAME" line names; why it could not, empty when it could.
using KeyRemover = std::function<std::string(const std::string& key)>;

// Installs the kit as plan says. An earlier install is replaced only when replace is
// set. On any failure, what this install wrote is removed again.
Result Install(const Plan& plan, bool replace, const Addition& addition = {},
               const KeyRemover& remove_key = {});

// Removes what the install list in target names, and the folders it made when they
// are empty; nothing else.
Result Uninstall(const std::filesystem::path& target, const std::filesystem::path& trusted,
                 const KeyRemover& remove_key = {});

// True when target holds an install of the kit (its list).
bool HasInstall(const std::filesystem::path& target, const std::filesystem::path& trusted);

}  // namespace quom::setup
