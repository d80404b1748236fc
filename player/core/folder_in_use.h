// Whether some process still works in a folder, for the sweep of run folders that have no
// marker to tell (POSIX, from /proc).
#pragma once

#include <string>

namespace quom {

// Whether a process other than this one has its current folder, its program or an open
// file in folder (an absolute path as the system names it, without links). True when
// that cannot be told (no /proc). Processes whose entries this user may not read (other
// users') are not seen.
bool AnotherProcessUses(const std::string& folder);

// The path the system names the open folder fd by (from /proc), empty when unknown.
std::string PathOfOpenFolder(int fd);

}  // namespace quom
