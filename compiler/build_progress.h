// Where a build of comp.exe stands, for the window's progress bar and the terminal's
// progress line: the stage it is in, what it is at, and how far it has come.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace quom {

struct BuildProgress {
    std::string stage;                              // "Checking the pages", "Packing"
    std::string item;                               // the file being packed; may be empty
    std::uint64_t bytes_done = 0, bytes_total = 0;  // no measure while bytes_total is 0
    std::size_t files_done = 0, files_total = 0;    // files packed, of how many; 0 when none
};

// Called as a build goes on; never required.
using ProgressReport = std::function<void(const BuildProgress&)>;

// The stages the targets name.
inline constexpr const char* kCheckingStage = "Checking the pages";
inline constexpr const char* kPackingStage = "Packing";
inline constexpr const char* kSigningStage = "Signing";

}  // namespace quom
