/*
 * Loads and saves the compile memory as UTF-8 "key=value" lines. ReadCompileMemory scans every
 * line and fills whichever field has a matching key, and WriteCompileMemory always writes all
 * three keys, making the folder first and then replacing the file atomically.
 */
#include "compiler/compile_memory.h"

#include <fstream>
#include <sstream>
#include <string_view>

#include "compiler/system_places.h"
#include "editor/page/atomic_file.h"
#include "places/path_text.h"

namespace quom {

namespace fs = std::filesystem;

namespace {

// One "key=value" line each, UTF-8; a path's line ending in a newline cannot be told
// from the next line, and no folder's name holds one that the window could show.
constexpr std::string_view kPages = "pages=";
constexpr std::string_view kFirstPage = "first-page=";
constexpr std::string_view kOutput = "file=";

// True only when line starts with key, and value then gets the rest: "file=/tmp/a.package" with
// kOutput gives "/tmp/a.package".
bool Takes(std::string_view line, std::string_view key, std::string& value) {
    if (line.substr(0, key.size()) != key) return false;
    value = std::string(line.substr(key.size()));
    return true;
}

}  // namespace

fs::path CompileMemoryFile() {
    const fs::path settings = UserSettingsFolder();
    if (settings.empty()) return {};
    return settings / "quom-kit" / "compiler.txt";
}

CompileMemory ReadCompileMemory(const fs::path& file) {
    CompileMemory memory;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // Dropping a trailing '\r' lets a file with CRLF line endings read the same.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string value;
        // A repeated key overwrites the earlier value, and lines with unknown keys are skipped.
        if (Takes(line, kPages, value)) memory.pages = TextPath(value);
        if (Takes(line, kFirstPage, value)) memory.first_page = value;
        if (Takes(line, kOutput, value)) memory.output = TextPath(value);
    }
    return memory;
}

bool WriteCompileMemory(const fs::path& file, const CompileMemory& memory) {
    std::ostringstream text;
    text << kPages << PathText(memory.pages) << '\n'
         << kFirstPage << memory.first_page << '\n'
         << kOutput << PathText(memory.output) << '\n';
    try {
        std::error_code ec;
        // A failure here is not reported on its own; false comes only from an exception thrown by
        // the write below.
        fs::create_directories(file.parent_path(), ec);
        WriteFileAtomically(file, text.str());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace quom
