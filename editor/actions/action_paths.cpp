#include "editor/actions/action_paths.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "editor/page/code_page.h"

namespace quom {

namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

bool IsWideSeparator(wchar_t c) {
    return c == L'/' || c == L'\\';
}

bool NamesDrive(std::string_view name) {
    const auto letter = static_cast<unsigned char>(name.empty() ? 0 : name[0]);
    return name.size() >= 2 && name[1] == ':' &&
           ((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'));
}

// "\\server\share" and "//server/share", and also the namespaces that look like one.
bool StartsWithTwoSeparators(std::string_view name) {
    return name.size() >= 2 && IsSeparator(name[0]) && IsSeparator(name[1]);
}

// The part of name up to the next separator, from at on.
std::string_view PartAt(std::string_view name, std::size_t at) {
    if (at >= name.size()) return {};
    const auto end =
        std::find_if(name.begin() + static_cast<std::ptrdiff_t>(at), name.end(), IsSeparator);
    return name.substr(at, static_cast<std::size_t>(end - name.begin()) - at);
}

std::string WithSlashes(std::string_view name) {
    std::string slashed(name);
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    return slashed;
}

ActionName Refused(std::string why) {
    return {NameBase::PageFolder, {}, std::move(why)};
}

// Windows takes these for devices in every folder, whatever follows a dot ("nul.txt"
// is NUL) and in any case; the digit of COM and LPT may also be a superscript 1, 2 or
// 3 of code page 1252. The device's name in capitals, or empty.
std::string DeviceNamed(std::string_view part) {
    std::size_t base = part.find('.');
    if (base == std::string_view::npos) base = part.size();
    while (base > 0 && part[base - 1] == ' ') --base;  // "NUL .txt" is NUL too
    std::string upper(part.substr(0, base));
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const char* device : kDevices) {
        if (upper == device) return upper;
    }
    if (upper.size() != 4 || (upper.compare(0, 3, "COM") != 0 && upper.compare(0, 3, "LPT") != 0)) {
        return {};
    }
    const auto digit = static_cast<unsigned char>(upper[3]);
    if ((digit >= '0' && digit <= '9') || digit == 0xB9 || digit == 0xB2 || digit == 0xB3) {
        return upper;
    }
    return {};
}

// Why Windows cannot have this part of a name as a file's, or empty.
std::string WindowsPartProblem(std::string_view part) {
    for (const char c : part) {
        if (static_cast<unsigned char>(c) < 0x20) return "holds a control character";
        // ":" would name a stream of a file; "?" and "*" are wildcards.
        if (std::strchr("<>:\"|?*", c) != nullptr) {
            return "holds a \"" + std::string(1, c) + "\", which Windows does not allow in a name";
        }
    }
    if (part == "." || part == "..") return {};
    // Windows drops them, so "a." would be the file "a".
    if (!part.empty() && (part.back() == '.' || part.back() == ' ')) {
        return "has a part ending in a dot or a blank (\"" + std::string(part) +
               "\"), which Windows drops";
    }
    const std::string device = DeviceNamed(part);
    if (!device.empty()) return "names the device " + device + ", not a file";
    return {};
}

std::string WindowsNameProblem(std::string_view parts) {
    std::size_t at = 0;
    while (at <= parts.size()) {
        const std::string_view part = PartAt(parts, at);
        std::string problem = WindowsPartProblem(part);
        if (!problem.empty()) return problem;
        at += part.size() + 1;
    }
    return {};
}

// "\\server\share\rest": both the server and the share are needed to reach a file.
// "\\.\", "\\?\" (and so "\\?\UNC\", "\\.\pipe\") name devices and the system's own
// namespaces, not files of a share.
ActionName ReadShareName(std::string_view argument) {
    const std::string_view server = PartAt(argument, 2);
    if (server == "." || server == "?") {
        return Refused("names a device or the system's namespace (\\\\" + std::string(server) +
                       "\\), not a file");
    }
    const std::string_view share = PartAt(argument, 2 + server.size() + 1);
    if (server.empty() || share.empty()) {
        return Refused("names a network share without its server and share name");
    }
    std::string problem = WindowsNameProblem(argument.substr(2));
    if (!problem.empty()) return Refused(std::move(problem));
    return {NameBase::Absolute, WithSlashes(argument), {}};
}

ActionName ReadWindowsName(std::string_view argument) {
    if (StartsWithTwoSeparators(argument)) return ReadShareName(argument);
    // "\??\C:\x" is the drive's file to the system, whatever the page's drive.
    if (!argument.empty() && IsSeparator(argument[0]) && PartAt(argument, 1) == "??") {
        return Refused("names the system's object namespace (\\??\\), not a file");
    }
    NameBase base = NameBase::PageFolder;
    std::string_view parts = argument;
    if (NamesDrive(argument)) {
        // "C:name" is the drive's current folder, which a player has no say over.
        if (argument.size() == 2 || !IsSeparator(argument[2])) {
            return Refused("names the drive " + std::string(argument.substr(0, 2)) +
                           " without a folder on it");
        }
        base = NameBase::Absolute;
        parts = argument.substr(2);
    } else if (!argument.empty() && IsSeparator(argument[0])) {
        base = NameBase::PageDrive;
        parts = argument.substr(1);
    }
    std::string problem = WindowsNameProblem(parts);
    if (!problem.empty()) return Refused(std::move(problem));
    if (base == NameBase::PageDrive) return {base, WithSlashes(parts), {}};
    return {base, WithSlashes(argument), {}};
}

ActionName ReadPosixName(std::string_view argument) {
    if (NamesDrive(argument)) {
        return Refused("names the drive " + std::string(argument.substr(0, 2)) +
                       ", which this system does not have");
    }
    // Written on Windows, "//server/share" is a share too; here it would be a local
    // folder of the same name.
    if (StartsWithTwoSeparators(argument)) {
        return Refused("names a Windows network share or device, which this system cannot open");
    }
    std::string name = WithSlashes(argument);
    if (!name.empty() && name[0] == '/') return {NameBase::Absolute, std::move(name), {}};
    return {NameBase::PageFolder, std::move(name), {}};
}

// A whole Windows path split after its root: "C:", "\\server\share", or nothing.
struct RootedPath {
    std::wstring root;
    std::wstring_view rest;
};

std::wstring_view WidePartAt(std::wstring_view path, std::size_t at) {
    if (at >= path.size()) return {};
    const auto end =
        std::find_if(path.begin() + static_cast<std::ptrdiff_t>(at), path.end(), IsWideSeparator);
    return path.substr(at, static_cast<std::size_t>(end - path.begin()) - at);
}

RootedPath SplitRoot(std::wstring_view path) {
    if (path.size() >= 2 && path[1] == L':')
        return {std::wstring(path.substr(0, 2)), path.substr(2)};
    if (path.size() >= 2 && IsWideSeparator(path[0]) && IsWideSeparator(path[1])) {
        const std::wstring_view server = WidePartAt(path, 2);
        const std::wstring_view share = WidePartAt(path, 2 + server.size() + 1);
        const std::size_t end = std::min(path.size(), 2 + server.size() + 1 + share.size());
        return {L"\\\\" + std::wstring(server) + L"\\" + std::wstring(share), path.substr(end)};
    }
    return {{}, path};
}

// root, then the parts of rest with "." left out and ".." taking back the part before
// it, never the root.
std::wstring Cleaned(std::wstring root, std::wstring_view rest) {
    std::vector<std::wstring_view> parts;
    std::size_t at = 0;
    while (at <= rest.size()) {
        const std::wstring_view part = WidePartAt(rest, at);
        at += part.size() + 1;
        if (part.empty() || part == L".") continue;
        if (part == L"..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::wstring whole = std::move(root);
    for (const std::wstring_view part : parts) {
        whole += L'\\';
        whole += part;
    }
    if (parts.empty()) whole += L'\\';
    return whole;
}

}  // namespace

ActionName ReadActionName(std::string_view argument, PathRules rules) {
    // The system would end the name at the NUL and use another file.
    if (argument.find('\0') != std::string_view::npos) return Refused("holds a NUL character");
    return rules == PathRules::Windows ? ReadWindowsName(argument) : ReadPosixName(argument);
}

std::wstring WholeWindowsPath(std::wstring_view page_folder, NameBase base,
                              std::wstring_view name) {
    if (base == NameBase::Absolute) {
        const RootedPath whole = SplitRoot(name);
        return Cleaned(whole.root, whole.rest);
    }
    const RootedPath folder = SplitRoot(page_folder);
    if (base == NameBase::PageDrive) return Cleaned(folder.root, name);
    return Cleaned(folder.root, std::wstring(folder.rest) + L"\\" + std::wstring(name));
}

ActionPath ResolveActionPath(std::string_view argument, const std::filesystem::path& page_folder) {
    const ActionName read = ReadActionName(argument, kSystemPathRules);
    if (!read.error.empty()) return {{}, read.error};
    const std::filesystem::path name = PageTextPath(read.name);
    if constexpr (kSystemPathRules == PathRules::Windows) {
        return {WholeWindowsPath(page_folder.wstring(), read.base, name.wstring()), {}};
    } else {
        std::filesystem::path whole = read.base == NameBase::Absolute ? name : page_folder / name;
        whole = whole.lexically_normal();
        // "a/" names the folder a; the trailing separator would stay in its name.
        if (!whole.has_filename() && whole.has_relative_path()) whole = whole.parent_path();
        return {whole, {}};
    }
}

std::optional<std::filesystem::path> PathInFolder(std::string_view argument,
                                                  const std::filesystem::path& page_folder) {
    const ActionName read = ReadActionName(argument, kSystemPathRules);
    if (!read.error.empty() || read.base != NameBase::PageFolder) return std::nullopt;
    std::filesystem::path path = (page_folder / PageTextPath(read.name)).lexically_normal();
    if (path.empty() || *path.begin() == "..") return std::nullopt;
    return path;
}

}  // namespace quom
