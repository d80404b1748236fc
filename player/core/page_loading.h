// Reading a page file for showing, with the page reader's own message on failure.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "editor/page/page.h"

namespace quom {

struct LoadedPage {
    std::unique_ptr<Page> page;  // null when the page could not be read
    std::string error;           // UTF-8: "firstpag.qmx, line 153 (page colour): ..."
};

// Reads the page file (pictures from its folder) into a fresh page. shown is how the
// file is named in the message; the file's own path when empty.
LoadedPage LoadPage(const std::filesystem::path& file, const std::string& shown = {});

}  // namespace quom
