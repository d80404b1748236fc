// Writes a zip archive (stored or deflated entries, optional traditional encryption)
// from files and folders on disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tovo_pack {

struct ZipOptions {
    bool store = false;    // method 0 instead of deflate
    int level = 9;         // zlib level for deflate
    std::string password;  // traditional zip encryption when not empty
    // Names are written as given, without the UTF-8 flag: 8-bit names a reader takes
    // as its system's code page (a Windows package's code page 1252 names).
    bool names_as_given = false;
};

// One entry of an archive and where its bytes come from.
struct ZipSource {
    std::string name;            // with "/" separators; a folder's ends with "/"
    std::filesystem::path path;  // the file (or folder) on disk
    bool folder = false;
};

// Called before each entry is written: how many are done, of how many, and the name.
using ZipProgress = std::function<void(std::size_t done, std::size_t total, const std::string&)>;

// The entries of the given files and folders: a folder adds itself and everything
// below it, named relative to the folder's parent. Returns false with a message in
// error.
bool CollectSources(const std::vector<std::filesystem::path>& inputs,
                    std::vector<ZipSource>* sources, std::string* error);

// The entries of everything below folder, named relative to it (the folder itself
// gets no entry), in name order.
bool CollectFolderContents(const std::filesystem::path& folder, std::vector<ZipSource>* sources,
                           std::string* error);

// Builds the archive of the entries in their order. Returns false with a message in
// error.
bool BuildZipOf(const std::vector<ZipSource>& sources, const ZipOptions& options,
                std::vector<std::uint8_t>* zip, std::string* error,
                const ZipProgress& progress = {});

// CollectSources and BuildZipOf in one.
bool BuildZip(const std::vector<std::filesystem::path>& inputs, const ZipOptions& options,
              std::vector<std::uint8_t>* zip, std::string* error);

// Reads a whole file. Returns false when it cannot be read.
bool ReadAll(const std::filesystem::path& path, std::vector<std::uint8_t>* data);

}  // namespace tovo_pack
