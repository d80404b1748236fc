// Entry names the Tovo stubs cannot write, refused before a package is built. Both
// stubs take "\" for a folder separator, as archives made on Windows write it, so a
// Linux file "a\b.txt" would land on "a/b.txt" (beside a real "a/b.txt", the last one
// extracted silently winning); and both hold a whole path in 260 bytes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quom {

// The longest entry name a package carries: the stubs' 260 bytes for a whole path,
// less the closing NUL, less 100 kept for the folder the package extracts into.
inline constexpr std::size_t kExtractionFolderMargin = 100;
inline constexpr std::size_t kLongestEntryName = 260 - 1 - kExtractionFolderMargin;

// One line per name the stubs cannot write, naming it (UTF-8, as shown), or none.
// written are the same names as the archive holds them (UTF-8 for Linux, code page
// 1252 for Windows), whose length in bytes counts; a folder's closing "/" does not.
std::vector<std::string> StubNameProblems(const std::vector<std::string>& shown,
                                          const std::vector<std::string>& written);

}  // namespace quom
