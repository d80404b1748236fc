// The install and the uninstall. An install first writes every file beside its place
// under a new name, then moves them all into place, then writes its list; whatever
// fails on the way, the files and folders it made are taken away again, so an install
// either is whole or has left nothing.
#include "setup/setup_core.h"

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>

#include "setup/folder.h"

namespace quom::setup {
namespace fs = std::filesystem;

// Builds the hidden name a file is first written under: a dot, the final name, ".setup-", then
// eight characters drawn from the 36 digits and lowercase letters. For example, "quom.exe" becomes
// ".quom.exe.setup-" followed by eight such characters. The generator is seeded once from
// std::random_device and shared by every call.
std::string TemporaryName(const std::string& name) {
    static std::mt19937_64 random{std::random_device{}()};
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string suffix;
    for (int i = 0; i < 8; ++i) suffix += digits[random() % 36];
    return "." + name + ".setup-" + suffix;
}

namespace {

// The first line of every list written. ParseList rejects any text whose first line is not exactly
// this, so changing it would stop older lists from being recognised as installs.
constexpr char kListHeader[] = "Quom kit install list 1";

// Gives the path's UTF-8 bytes in a std::string, the form used in list lines and messages. PathOf
// does the reverse, so a path written to the list reads back as the same path.
std::string Text(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

fs::path PathOf(const std::string& text) {
    return fs::path(std::u8string(text.begin(), text.end()));
}

// A relative name of the kit that stays in the kit's folder.
bool SafeName(const std::string& name) {
    // Rejects empty names, names starting with '/', and any backslash or colon, so neither a drive
    // form like "C:x" nor a Windows separator gets through.
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
        name.find(':') != std::string::npos) {
        return false;
    }
    // Each '/'-separated part must be non-empty and not "." or "..": "bin/quom" passes, while
    // "a//b", "a/./b" and "../x" all fail.
    std::istringstream parts(name);
    for (std::string part; std::getline(parts, part, '/');) {
        if (part.empty() || part == "." || part == "..") return false;
    }
    return true;
}

// The lines of an install list after its header, or why it is none.
std::string ParseList(const std::string& text, std::vector<std::string>* lines) {
    std::istringstream in(text);
    std::string line;
    // Only the exact header counts; a header line ending in '\r' does not match, since getline
    // splits on '\n' alone.
    if (!std::getline(in, line) || line != kListHeader) return "it is not an install list";
    while (std::getline(in, line)) {
        // Blank lines are skipped and the rest are kept as they are. Callers pick lines out by
        // their "file ", "folder " or "key " prefix.
        if (!line.empty()) lines->push_back(line);
    }
    return {};
}

// The earlier install's list in the opened target, if there is one.
bool ReadEarlier(const Folder& target, std::vector<std::string>* lines, std::string* error) {
    // A missing list returns false and leaves error untouched. A list that is a file returns true
    // even when it cannot be read or parsed; error then says why, so callers must check both.
    if (target.What(kInstallList) != Folder::Kind::File) return false;
    std::string text;
    *error = target.ReadText(kInstallList, &text);
    if (error->empty() && !ParseList(text, lines).empty()) {
        *error = Text(target.path() / kInstallList) + " is not an install list of the kit";
    }
    return true;
}

// Only "file " lines count; "folder " and "key " lines are ignored. The set lets Write and Inspect
// ask whether a path was the earlier install's.
std::set<fs::path> FilesOf(const std::vector<std::string>& lines) {
    std::set<fs::path> files;
    for (const std::string& line : lines) {
        if (line.rfind("file ", 0) == 0) files.insert(PathOf(line.substr(5)));
    }
    return files;
}

// Opens a folder in order to remove something from it; not made when missing.
std::string OpenExisting(const fs::path& path, const fs::path& trusted, Folder* out) {
    // Passes make as false and no made list, so a missing folder comes back as an error instead of
    // being created. Callers test that error with IsMissing where a missing folder is expected.
    return Folder::Open(path, trusted, false, nullptr, out);
}

// Every folder of the install, opened once: the target and the folders below it
// step by step, any other folder from the trusted one.
class Folders {
  public:
    // plan is held by reference and must outlive this object. When make is set, every folder
    // created is recorded in made_ in creation order, parents before children.
    Folders(const Plan& plan, bool make) : plan_(plan), make_(make) {}

    // A folder opened before comes from the cache, so each folder is opened once and the pointers
    // handed out stay valid until Close. For target/a/b, Get opens target, then a as its child,
    // then b.
    std::string Get(const fs::path& path, Folder** out) {
        if (auto found = open_.find(path); found != open_.end()) {
            *out = found->second.get();
            return {};
        }
        auto folder = std::make_unique<Folder>();
        const fs::path below = path.lexically_relative(plan_.target);
        std::string error;
        // lexically_relative gives an empty path when there is no common root, and a leading ".."
        // when path is outside the target. For target C:/K and path C:/Users/x, the result is
        // "../Users/x"; such paths are opened whole under the trusted rule.
        if (path == plan_.target || below.empty() || *below.begin() == "..") {
            error = Folder::Open(path, plan_.trusted, make_, &made_, folder.get());
        } else {
            Folder* parent = nullptr;
            error = Get(path.parent_path(), &parent);
            bool made = false;
            if (error.empty()) {
                error = parent->Child(Text(path.filename()), make_, &made, folder.get());
            }
            // This is recorded before the error check, so a folder that Child created is listed
            // for removal even if this Get then fails.
            if (made) made_.push_back(path);
        }
        if (!error.empty()) return error;
        *out = folder.get();
        // Only a successful open is cached; on failure the unique_ptr frees the Folder.
        open_[path] = std::move(folder);
        return {};
    }

    const std::vector<fs::path>& made() const { return made_; }
    // Lets go of every folder (Windows removes no folder that is held open).
    void Close() { open_.clear(); }

  private:
    const Plan& plan_;
    bool make_;
    std::map<fs::path, std::unique_ptr<Folder>> open_;
    std::vector<fs::path> made_;
};

// Removes the folders in made (outermost first) that are empty, innermost first.
void RemoveMadeFolders(const std::vector<fs::path>& made, const fs::path& trusted) {
    // Walking backwards puts children before their parents. With made = {K, K/a}, K/a is tried
    // first, and K only afterwards, once it may have become empty. A parent that fails to open
    // just skips that folder.
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
        Folder parent;
        if (OpenExisting(it->parent_path(), trusted, &parent).empty()) {
            parent.RemoveEmptyFolder(Text(it->filename()));
        }
    }
}

// Carries out one install and keeps what is needed to undo it: pieces_ holds the files written,
// added_ holds what the Addition reported, and folders_ holds the folders created. Run comes
// first; TakeBack undoes whatever Run got through.
class Installer {
  public:
    Installer(const Plan& plan, const KeyRemover& remove_key)
        : plan_(plan), folders_(plan, true), remove_key_(remove_key) {}

    std::string Run(const Addition& addition);
    void TakeBack();

  private:
    // folder points into folders_'s cache and is valid until folders_.Close. placed tells TakeBack
    // whether the file has its final name yet or still its temporary one.
    struct Piece {
        Folder* folder;
        std::string name;
        std::string temporary;
        fs::path path;
        bool placed = false;
    };

    std::string Write(const fs::path& path, const fs::path& source, const std::string& text,
                      bool executable);
    std::string WriteList(const std::vector<std::string>& added);
    void DropEarlier(const std::vector<std::string>& added);

    const Plan& plan_;
    Folders folders_;
    const KeyRemover& remove_key_;
    std::vector<std::string> earlier_;
    std::set<fs::path> earlier_files_;
    std::vector<Piece> pieces_;
    std::vector<std::string> added_;
};

// Anything already at the path is refused unless it is a file or link that the earlier list names;
// a folder of that name is always refused. The piece is recorded in pieces_ only after WriteNew
// succeeds and has filled in its temporary name.
std::string Installer::Write(const fs::path& path, const fs::path& source, const std::string& text,
                             bool executable) {
    Folder* folder = nullptr;
    if (std::string error = folders_.Get(path.parent_path(), &folder); !error.empty()) {
        return error;
    }
    const std::string name = Text(path.filename());
    const Folder::Kind there = folder->What(name);
    if (there != Folder::Kind::None &&
        !((there == Folder::Kind::File || there == Folder::Kind::Link) &&
          earlier_files_.count(path))) {
        return Text(path) + " is there already and is not the kit's";
    }
    Piece piece{folder, name, {}, path};
    if (std::string error = folder->WriteNew(name, source, text, executable, &piece.temporary);
        !error.empty()) {
        return error;
    }
    pieces_.push_back(piece);
    return {};
}

// Every file is written under a temporary name before any is renamed, so a failed write leaves the
// target's files untouched. Then come the empty folders, all renames, the Addition and the list.
// Any failure returns at once, and Install then calls TakeBack.
std::string Installer::Run(const Addition& addition) {
    Folder* target = nullptr;
    if (std::string error = folders_.Get(plan_.target, &target); !error.empty()) return error;
    std::string error;
    // A list that is present but unreadable stops the install before anything is written. No list
    // at all means a fresh install.
    if (ReadEarlier(*target, &earlier_, &error) && !error.empty()) return error;
    earlier_files_ = FilesOf(earlier_);
    for (const std::string& file : plan_.files) {
        const fs::path source = plan_.source / PathOf(file);
        std::error_code code;
        const auto permissions = fs::status(source, code).permissions();
        // The executable flag follows the source's owner-execute bit. Using the error_code form
        // keeps a failed status from throwing.
        const bool executable = (permissions & fs::perms::owner_exec) != fs::perms::none;
        if (std::string why = Write(plan_.target / PathOf(file), source, {}, executable);
            !why.empty()) {
            return why;
        }
    }
    for (const ExtraFile& extra : plan_.extras) {
        if (std::string why = Write(extra.path, {}, extra.text, extra.executable); !why.empty()) {
            return why;
        }
    }
    // With make set, getting each listed folder creates it when it is missing and records it in
    // made() for the list and for TakeBack.
    for (const std::string& name : plan_.folders) {
        Folder* folder = nullptr;
        if (std::string why = folders_.Get(plan_.target / PathOf(name), &folder); !why.empty()) {
            return why;
        }
    }
    for (Piece& piece : pieces_) {
        if (std::string why = piece.folder->Rename(piece.temporary, piece.name); !why.empty()) {
            return why;
        }
        // Set right after each rename succeeds, so TakeBack removes placed files by their final
        // name and the rest by their temporary one.
        piece.placed = true;
    }
    if (addition) {
        // Lines the Addition appended to added_ before it failed are still taken back by TakeBack.
        if (std::string why = addition(earlier_, &added_); !why.empty()) return why;
    }
    if (std::string why = WriteList(added_); !why.empty()) return why;
    // This is reached only after the new list is written, so a failed install never removes what
    // the earlier install left.
    DropEarlier(added_);
    return {};
}

// The list: every file placed, what the system's part made, and every folder made by
// this install or an earlier one (outermost first), which the uninstall removes when
// empty.
std::string Installer::WriteList(const std::vector<std::string>& added) {
    std::string text = std::string(kListHeader) + "\n";
    for (const Piece& piece : pieces_) text += "file " + Text(piece.path) + "\n";
    for (const std::string& line : added) text += line + "\n";
    // Earlier folder lines go first, and the set keeps each line once, so a folder made both times
    // is listed once, in its earlier place.
    std::set<std::string> folders;
    for (const std::string& line : earlier_) {
        if (line.rfind("folder ", 0) == 0 && folders.insert(line).second) text += line + "\n";
    }
    for (const fs::path& made : folders_.made()) {
        const std::string line = "folder " + Text(made);
        if (folders.insert(line).second) text += line + "\n";
    }
    Folder* target = nullptr;
    std::string error = folders_.Get(plan_.target, &target);
    // The list is written under a temporary name and renamed, like the kit's files, but it is not
    // added to pieces_.
    Piece list{target, kInstallList, {}, plan_.target / kInstallList};
    if (error.empty()) error = target->WriteNew(kInstallList, {}, text, false, &list.temporary);
    if (error.empty()) error = target->Rename(list.temporary, kInstallList);
    return error;
}

// What the earlier install had and this one does not.
void Installer::DropEarlier(const std::vector<std::string>& added) {
    // Each earlier file the new install did not write is removed, and failures are ignored. An
    // earlier key is removed only if the Addition did not report it again.
    std::set<fs::path> now;
    for (const Piece& piece : pieces_) now.insert(piece.path);
    for (const fs::path& file : earlier_files_) {
        Folder parent;
        if (!now.count(file) && OpenExisting(file.parent_path(), plan_.trusted, &parent).empty()) {
            parent.RemoveFile(Text(file.filename()));
        }
    }
    for (const std::string& line : earlier_) {
        if (line.rfind("key ", 0) == 0 && remove_key_ &&
            std::find(added.begin(), added.end(), line) == added.end()) {
            remove_key_(line.substr(4));
        }
    }
}

// Errors are ignored so every step is tried. The written pieces go first, then what the Addition
// listed, then the folders: the Addition's and then this install's own, each innermost first.
void Installer::TakeBack() {
    for (const Piece& piece : pieces_) {
        piece.folder->RemoveFile(piece.placed ? piece.name : piece.temporary);
    }
    std::vector<fs::path> made;
    for (const std::string& line : added_) {
        if (line.rfind("key ", 0) == 0 && remove_key_) remove_key_(line.substr(4));
        Folder parent;
        // The value after the first space: "file C:/K/x.lnk" gives C:/K/x.lnk.
        const fs::path path = PathOf(line.substr(line.find(' ') + 1));
        if (line.rfind("folder ", 0) == 0) made.push_back(path);
        if (line.rfind("file ", 0) == 0 &&
            OpenExisting(path.parent_path(), plan_.trusted, &parent).empty()) {
            parent.RemoveFile(Text(path.filename()));
        }
    }
    // pieces_ points into folders_, so it is cleared before Close releases the folders. made()
    // stays readable after Close, which clears only open_.
    pieces_.clear();
    folders_.Close();
    RemoveMadeFolders(made, plan_.trusted);
    RemoveMadeFolders(folders_.made(), plan_.trusted);
}

}  // namespace

// source is opened without creating it, so a missing kit is an error. Each line has a trailing
// '\r' dropped, so Windows line ends read the same, and a trailing '/' makes the name a folder:
// "bin/" goes to folders as "bin". The first unsafe name stops the read.
std::string ReadKitFiles(const fs::path& source, Plan* plan) {
    Folder folder;
    if (std::string error = Folder::Open(source, plan->trusted, false, nullptr, &folder);
        !error.empty()) {
        return error;
    }
    std::string text;
    if (std::string error = folder.ReadText(kKitFiles, &text); !error.empty()) return error;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        const bool is_folder = line.back() == '/';
        if (is_folder) line.pop_back();
        if (!SafeName(line)) return Text(source / kKitFiles) + " names " + line;
        (is_folder ? plan->folders : plan->files).push_back(line);
    }
    // A list with only folders or blank lines is refused.
    if (plan->files.empty()) return Text(source / kKitFiles) + " names no file";
    return {};
}

// Nothing is created here. A missing target is accepted, a target with an install list counts as
// an earlier install, and any other non-empty target is refused. Each extra's place is then
// checked until the first error: a missing parent folder is fine, and an existing file passes only
// if the earlier list names it.
Inspection Inspect(const Plan& plan) {
    Inspection inspection;
    Folder target;
    std::string error = Folder::Open(plan.target, plan.trusted, false, nullptr, &target);
    std::vector<std::string> earlier;
    if (error.empty()) {
        inspection.earlier = ReadEarlier(target, &earlier, &error);
        if (error.empty() && !inspection.earlier && !target.IsEmpty()) {
            error = "the folder " + Text(plan.target) +
                    " is there already and holds files that are not the kit's";
        }
    } else if (IsMissing(error)) {
        error.clear();
    }
    const std::set<fs::path> earlier_files = FilesOf(earlier);
    for (const ExtraFile& extra : plan.extras) {
        if (!error.empty()) break;
        Folder parent;
        error = Folder::Open(extra.path.parent_path(), plan.trusted, false, nullptr, &parent);
        if (IsMissing(error)) {
            error.clear();
        } else if (error.empty() &&
                   parent.What(Text(extra.path.filename())) != Folder::Kind::None &&
                   !earlier_files.count(extra.path)) {
            error = Text(extra.path) + " is there already and is not the kit's";
        }
    }
    inspection.refused = error;
    return inspection;
}

Result Install(const Plan& plan, bool replace, const Addition& addition,
               const KeyRemover& remove_key) {
    const Inspection inspection = Inspect(plan);
    std::string error = inspection.refused;
    // The question is asked only once the plan is otherwise acceptable, so a refusal from Inspect
    // takes precedence over the missing agreement.
    if (error.empty() && inspection.earlier && !replace) {
        error = "an earlier install of the kit is in " + Text(plan.target) +
                ", and replacing it was not agreed";
    }
    if (!error.empty()) return {false, "Nothing was installed: " + error + "."};
    Installer installer(plan, remove_key);
    error = installer.Run(addition);
    if (!error.empty()) {
        installer.TakeBack();
        return {false,
                "The kit was not installed: " + error + ". What the setup wrote is removed."};
    }
    return {true, "The kit is installed in " + Text(plan.target) + "."};
}

// Only checks that install-list.txt is a file; it is not read, so a damaged list still counts as
// an install.
bool HasInstall(const fs::path& target, const fs::path& trusted) {
    Folder folder;
    return OpenExisting(target, trusted, &folder).empty() &&
           folder.What(kInstallList) == Folder::Kind::File;
}

// Goes on past failures, collecting each reason. A file whose folder is missing counts as gone,
// and a folder standing where a file was listed is left without error. The list is removed only
// when nothing failed, so the uninstall can be run again.
Result Uninstall(const fs::path& target, const fs::path& trusted, const KeyRemover& remove_key) {
    Folder folder;
    std::string error = OpenExisting(target, trusted, &folder);
    std::vector<std::string> lines;
    if (error.empty() && !ReadEarlier(folder, &lines, &error)) {
        error = Text(target) + " holds no install of the kit";
    }
    if (!error.empty()) return {false, "Nothing was removed: " + error + "."};
    std::vector<std::string> failed;
    std::vector<fs::path> folders;
    for (const std::string& line : lines) {
        const std::size_t space = line.find(' ');
        const std::string kind = line.substr(0, space);
        // A line with no space has the whole line as its kind and an empty value.
        const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
        if (kind == "folder") folders.push_back(PathOf(value));
        if (kind == "key" && remove_key) {
            if (std::string why = remove_key(value); !why.empty()) failed.push_back(why);
        }
        if (kind != "file") continue;
        const fs::path file = PathOf(value);
        Folder parent;
        std::string why = OpenExisting(file.parent_path(), trusted, &parent);
        if (IsMissing(why)) continue;
        const Folder::Kind there =
            why.empty() ? parent.What(Text(file.filename())) : Folder::Kind::None;
        if (there == Folder::Kind::File || there == Folder::Kind::Link) {
            why = parent.RemoveFile(Text(file.filename()));
        }
        if (!why.empty()) failed.push_back(why);
    }
    if (failed.empty()) {
        if (std::string why = folder.RemoveFile(kInstallList); !why.empty()) failed.push_back(why);
    }
    // Replacing folder releases the target, so listed folders, which may include it, can be
    // removed.
    folder = Folder();
    RemoveMadeFolders(folders, trusted);
    if (!failed.empty()) {
        // Only the first reason is shown in full; three failures read as the first reason followed
        // by "(and 2 more)."
        return {false,
                "The kit was not wholly removed from " + Text(target) + ": " + failed.front() +
                    (failed.size() > 1 ? " (and " + std::to_string(failed.size() - 1) + " more)."
                                       : ".")};
    }
    return {true, "The kit is removed from " + Text(target) + "."};
}

}  // namespace quom::setup
