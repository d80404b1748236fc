// Where comp.exe may write what it builds: never over a file it is built from, and
// never inside the folder of pages, whose files the next build would read again.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/package/package_file.h"
#include "tools/package/zip_writer.h"

namespace quom {

// Why output may not be written, or an empty text when it may. what names the output
// in the message ("the package file", "the HTML file"). Refused: an output lying in
// the folder of pages or below it (however links, letter case or short names spell its
// folder; the folders are compared as files), and an output
// that is one of inputs or others, compared as files (device and inode), so that no
// link or ".." hides one.
std::string OutputPlaceProblem(const std::string& what, const std::filesystem::path& output,
                               const std::filesystem::path& pages,
                               const std::vector<tovo_pack::ZipSource>& inputs,
                               const std::vector<tovo_pack::NamedInput>& others = {});

}  // namespace quom
