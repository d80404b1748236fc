// Entry names for a Windows package. The Windows stub reads entry names as the
// system's 8-bit text, so they are written as code page 1252 bytes; a name it would
// refuse to extract (a device name such as CON, a trailing dot or blank, ":" and the
// other characters Windows forbids), a name without a code page 1252 form and names
// that Windows would take for the same file (differing only in case) are refused
// before anything is written, each named.
#pragma once

#include <string>
#include <vector>

namespace quom {

struct WindowsNames {
    std::vector<std::string> names;    // the entries' names in code page 1252, in order
    std::vector<std::string> refused;  // one line per refused name, saying why (UTF-8)
};

// names are the entries' names as UTF-8 ("/"-separated, folders ending in "/").
WindowsNames ToWindowsNames(const std::vector<std::string>& names);

}  // namespace quom
