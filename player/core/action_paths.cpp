/*
 * Reads an action's file-name argument by Windows or POSIX rules into a starting point and a
 * "/"-separated name, or into a reason for refusing it. ResolveActionPath then joins that name to
 * the page folder, or to its root, by the rules of the system it runs on. It normalizes the result
 * into a path of that system. A name is refused rather than guessed when it holds a NUL, names a
 * drive without a folder, or names something the system cannot have.
 */
#include "action_paths.h"

#include <algorithm>

#include "code_page.h"

namespace quom {

namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

bool NamesDrive(std::string_view name) {
    // An empty name yields letter 0, which fails the letter test, so name[0] is never read past
    // the end.
    const auto letter = static_cast<unsigned char>(name.empty() ? 0 : name[0]);
    return name.size() >= 2 && name[1] == ':' &&
           ((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'));
}

bool NamesShare(std::string_view name) {
    // Either separator counts, so "\\server" and "//server" both name a share.
    return name.size() >= 2 && IsSeparator(name[0]) && IsSeparator(name[1]);
}

std::string WithSlashes(std::string_view name) {
    std::string slashed(name);
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    return slashed;
}

// The base and name of a refusal mean nothing; callers look at error first.
ActionName Refused(std::string why) {
    return {NameBase::PageFolder, {}, std::move(why)};
}

ActionName ReadWindowsName(std::string_view argument) {
    if (NamesDrive(argument)) {
        // "C:name" is the drive's current folder, which a player has no say over.
        if (argument.size() == 2 || !IsSeparator(argument[2])) {
            return Refused("names the drive " + std::string(argument.substr(0, 2)) +
                           " without a folder on it");
        }
        return {NameBase::Absolute, WithSlashes(argument), {}};
    }
    if (NamesShare(argument)) return {NameBase::Absolute, WithSlashes(argument), {}};
    if (!argument.empty() && IsSeparator(argument[0])) {
        // "\docs\a.txt" becomes PageDrive "docs/a.txt". The leading separator is dropped so that
        // joining the name to root_path() gives "C:\docs\a.txt".
        return {NameBase::PageDrive, WithSlashes(argument.substr(1)), {}};
    }
    // A colon elsewhere would name a stream of a file, not a file.
    if (argument.find(':') != std::string_view::npos) {
        return Refused("holds a \":\", which Windows does not allow in a name");
    }
    return {NameBase::PageFolder, WithSlashes(argument), {}};
}

ActionName ReadPosixName(std::string_view argument) {
    if (NamesDrive(argument)) {
        return Refused("names the drive " + std::string(argument.substr(0, 2)) +
                       ", which this system does not have");
    }
    // Only a backslash pair is refused; "//host/x" stays a POSIX absolute name.
    if (argument.size() >= 2 && argument[0] == '\\' && argument[1] == '\\') {
        return Refused("names a Windows network share, which this system cannot open");
    }
    std::string name = WithSlashes(argument);
    if (!name.empty() && name[0] == '/') return {NameBase::Absolute, std::move(name), {}};
    return {NameBase::PageFolder, std::move(name), {}};
}

}  // namespace

ActionName ReadActionName(std::string_view argument, PathRules rules) {
    // The system would end the name at the NUL and use another file.
    if (argument.find('\0') != std::string_view::npos) return Refused("holds a NUL character");
    return rules == PathRules::Windows ? ReadWindowsName(argument) : ReadPosixName(argument);
}

ActionPath ResolveActionPath(std::string_view argument, const std::filesystem::path& page_folder) {
    const ActionName read = ReadActionName(argument, kSystemPathRules);
    if (!read.error.empty()) return {{}, read.error};
    const std::filesystem::path name = PageTextPath(read.name);
    std::filesystem::path whole;
    switch (read.base) {
        case NameBase::Absolute:
            whole = name;
            break;
        case NameBase::PageDrive:
            whole = page_folder.root_path() / name;
            break;
        case NameBase::PageFolder:
            whole = page_folder / name;
            break;
    }
    // This removes "." and "..", for example a page folder "/p" with "../a//b" gives "/a/b".
    whole = whole.lexically_normal();
    // "a/" names the folder a; the trailing separator would stay in its name.
    if (!whole.has_filename() && whole.has_relative_path()) whole = whole.parent_path();
    return {whole, {}};
}

}  // namespace quom
