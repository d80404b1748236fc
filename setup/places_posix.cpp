// The kit's places on Linux and other freedesktop systems: the kit in the data folder
// ($XDG_DATA_HOME/quom-kit), its commands as small scripts in ~/.local/bin, and
// applications entries for the editor and the manual that start in the documents folder.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "setup/places.h"

namespace quom::setup {
namespace fs = std::filesystem;

namespace {

fs::path FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (!value || value[0] != '/') return {};
    return fs::path(value).lexically_normal();
}

// The documents folder the desktop names (xdg-user-dir), when it is a folder.
fs::path DocumentsFolder(const fs::path& home) {
    std::string out;
    if (FILE* pipe = ::popen("xdg-user-dir DOCUMENTS 2>/dev/null", "r")) {
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        ::pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    std::error_code error;
    if (!out.empty() && out.front() == '/' && fs::is_directory(out, error)) {
        return fs::path(out).lexically_normal();
    }
    return home;
}

// A word for sh: in single quotes, a quote inside closed, escaped and opened again.
std::string ShellWord(const fs::path& path) {
    std::string word = "'";
    for (char c : path.string()) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

// A program for an entry's Exec key: quoted, the quoted characters escaped, and each
// backslash doubled again for the entry's string value; '%' doubled for the field codes.
std::string ExecWord(const fs::path& path) {
    std::string word = "\"";
    for (char c : path.string()) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') word += "\\\\";
        word += c == '%' ? std::string("%%") : std::string(1, c);
    }
    return word + "\"";
}

std::string EntryValue(const fs::path& path) {
    std::string value;
    for (char c : path.string()) value += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return value;
}

std::string Command(const std::string& line) {
    return "#!/bin/sh\n# Written by the Quom kit's setup; its uninstall removes it.\n" + line +
           "\n";
}

std::string Entry(const std::string& name, const std::string& comment, const fs::path& program,
                  const fs::path& folder) {
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nComment=" + comment +
           "\nExec=" + ExecWord(program) + "\nPath=" + EntryValue(folder) +
           "\nTerminal=false\nCategories=Development;\n";
}

}  // namespace

Places DefaultPlaces() {
    Places places;
    places.home = FromEnvironment("HOME");
    fs::path data = FromEnvironment("XDG_DATA_HOME");
    if (data.empty()) data = places.home / ".local" / "share";
    places.target = data / "quom-kit";
    places.bin = places.home / ".local" / "bin";
    places.applications = data / "applications";
    places.documents = DocumentsFolder(places.home);
    return places;
}

std::vector<ExtraFile> SystemFiles(const Places& places, const fs::path& target) {
    std::vector<ExtraFile> files;
    const struct {
        const char* name;
        const char* program;
    } commands[] = {{"quom", "quom"},
                    {"quom-run", "run.exe"},
                    {"quom-comp", "compiler/comp.exe"},
                    {"quom-help", "help/help.exe"}};
    for (const auto& command : commands) {
        files.push_back({places.bin / command.name,
                         Command("exec " + ShellWord(target / command.program) + " \"$@\""), true});
    }
    files.push_back({places.bin / "quom-kit-uninstall",
                     Command("exec " + ShellWord(target / "quom-setup") + " --uninstall --target " +
                             ShellWord(target) + " \"$@\""),
                     true});
    files.push_back({places.applications / "quom-kit-editor.desktop",
                     Entry("Quom", "Make pages with the Quom kit's editor", target / "quom",
                           places.documents)});
    files.push_back({places.applications / "quom-kit-help.desktop",
                     Entry("Quom Help", "The Quom kit's manual", target / "help" / "help.exe",
                           places.documents)});
    return files;
}

std::string MakePlan(const Places& places, const fs::path& source, const fs::path& target,
                     Plan* plan) {
    fs::path folder = target.lexically_normal();
    if (!folder.has_filename()) folder = folder.parent_path();
    if (!folder.is_absolute()) return "the folder " + target.string() + " is not a full path";
    if (folder.string().find('\n') != std::string::npos)
        return "the folder's name holds a line break";
    plan->source = source;
    plan->target = folder;
    plan->trusted = places.home;
    plan->extras = SystemFiles(places, folder);
    return ReadKitFiles(source, plan);
}

}  // namespace quom::setup
