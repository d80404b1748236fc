// The POSIX back end's stand-in for the registry, which is not there: values come from a
// text file of lines ROOT\Subkey\Value=data, ROOT one of HKEY_CURRENT_USER (HKCU),
// HKEY_LOCAL_MACHINE (HKLM), HKEY_USERS (HKU); key and value names compare without
// regard to case, as the registry does. The file is $TOVO_REGISTRY, else
// $XDG_CONFIG_HOME/tovo/registry, else ~/.config/tovo/registry.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "selfextract/SFXmisc.h"
#include "selfextract/os/os.h"
#include "selfextract/os/os_posix.h"

namespace os {

namespace {

// Tries a non-empty $TOVO_REGISTRY as given, then a non-empty $XDG_CONFIG_HOME plus
// /tovo/registry, then $HOME plus /.config/tovo/registry. It returns false when HOME is also unset
// or empty, or when a copy or append does not fit in size.
bool RegistryFilePath(char* path, std::uint32_t size) {
    const char* named = std::getenv("TOVO_REGISTRY");
    if (named != nullptr && named[0] != '\0') return CopyOut(path, size, named);
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] != '\0') {
        return CopyOut(path, size, config) && AppendText(path, "/tovo/registry", size);
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') return false;
    return CopyOut(path, size, home) && AppendText(path, "/.config/tovo/registry", size);
}

RegistryRoot RootOfLine(const char* name, std::size_t length, bool* known) {
    const char* spelling = kRegistryRootSpellings;
    // The spellings are NUL-terminated strings packed one after another, and the loop steps past
    // each terminator to reach the next. They come two to a root, so spelling i names root i / 2.
    // The lengths must be equal, so a mere prefix never matches.
    for (int i = 0; i < kRegistryRootSpellingCount; ++i, spelling += std::strlen(spelling) + 1) {
        if (std::strlen(spelling) == length && ::strncasecmp(spelling, name, length) == 0) {
            *known = true;
            return static_cast<RegistryRoot>(i / 2);
        }
    }
    *known = false;
    return RegistryRoot::Users;
}

}  // namespace

// Returns the data's length plus one for its terminator, or 0 when the file cannot be found or
// opened or no line matches. A non-zero found ends the loop, so the first matching line wins.
std::uint32_t ReadRegistryValue(RegistryRoot root, const char* subkey, const char* name,
                                char* buffer, std::uint32_t size) {
    char path[4096];
    if (!RegistryFilePath(path, sizeof path)) return 0;
    std::FILE* file = std::fopen(path, "re");
    if (file == nullptr) return 0;
    const std::size_t subkeyLength = std::strlen(subkey);
    const std::size_t nameLength = std::strlen(name);
    std::uint32_t found = 0;
    char line[2048];
    while (found == 0 && std::fgets(line, sizeof line, file) != nullptr) {
        line[std::strcspn(line, "\r\n")] = '\0';
        char* equals = std::strchr(line, '=');
        char* firstSlash = std::strchr(line, '\\');
        // The root ends at the first backslash, which must come before the '=', so a backslash
        // that appears only in the data does not make a key path.
        if (equals == nullptr || firstSlash == nullptr || firstSlash > equals) continue;
        char* lastSlash = equals;
        while (*lastSlash != '\\') --lastSlash;
        bool known = false;
        RegistryRoot lineRoot = RootOfLine(line, firstSlash - line, &known);
        if (!known || lineRoot != root) continue;
        const char* lineSubkey = firstSlash + 1;
        // With one backslash, as in HKCU\Path=x, both slashes are the same one, so the subkey is
        // empty and only an empty subkey asked for matches.
        const std::size_t lineSubkeyLength = lastSlash > firstSlash ? lastSlash - lineSubkey : 0;
        const char* lineName = lastSlash + 1;
        if (lineSubkeyLength != subkeyLength || equals - lineName != static_cast<long>(nameLength))
            continue;
        if (::strncasecmp(lineSubkey, subkey, subkeyLength) != 0) continue;
        if (::strncasecmp(lineName, name, nameLength) != 0) continue;
        CopyText(buffer, equals + 1, size);
        // The count comes from the line's data, not from what CopyText could fit into size.
        found = static_cast<std::uint32_t>(std::strlen(equals + 1) + 1);
    }
    std::fclose(file);
    return found;
}

}  // namespace os
