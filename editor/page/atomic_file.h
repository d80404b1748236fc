// Replacing a file without ever leaving it half-written.
#pragma once

#include <filesystem>
#include <string_view>

namespace quom {

// Makes a file size limit (ulimit -f) fail the write that passes it, which
// WriteFileAtomically then reports, instead of ending the program by its signal with
// the temporary file left behind. Called once at a program's start.
void ReportFileSizeLimitAsWriteError();

// Writes bytes to a temporary file in target's folder and renames it over target
// only when every byte is on disk. On failure the temporary file is removed, any
// earlier target is untouched, and IoError is thrown. A target that exists but may
// not be written (read-only, a folder) or is no plain file (a pipe, a device, which a
// rename would replace instead of writing to) is refused with "File access denied".
// A runnable file may be run by whoever may read it.
void WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         bool runnable = false);

}  // namespace quom
