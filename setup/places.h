// Where the kit goes on this system for the person running the setup, and what the
// system needs beyond the kit's folder to find it. One back end per system
// (places_posix.cpp; the Windows front end's own in win32/).
#pragma once

#include <filesystem>
#include <vector>

#include "setup/setup_core.h"

namespace quom::setup {

struct Places {
    std::filesystem::path home;          // trusted: the folders below it are checked
    std::filesystem::path target;        // the kit's folder, unless the person chooses another
    std::filesystem::path bin;           // the person's own commands
    std::filesystem::path applications;  // the desktop's applications entries
    std::filesystem::path documents;     // the editor's working folder
};

// The places from the environment (HOME, XDG_DATA_HOME, the documents folder).
Places DefaultPlaces();

// The commands and entries an install of the kit into target writes.
std::vector<ExtraFile> SystemFiles(const Places& places, const std::filesystem::path& target);

// The plan for installing the kit extracted in source into target: source's list of
// files and the system's files. Why not, empty when it can be made.
std::string MakePlan(const Places& places, const std::filesystem::path& source,
                     const std::filesystem::path& target, Plan* plan);

}  // namespace quom::setup
