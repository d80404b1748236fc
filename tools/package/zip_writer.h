// Writes a zip archive (stored or deflated entries, optional traditional encryption)
// from files and folders on disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/package/package_output.h"
#include "tools/package/source_file.h"

namespace tovo_pack {

struct ZipOptions {
    bool store = false;    // method 0 instead of deflate
    int level = 9;         // zlib level for deflate
    std::string password;  // traditional zip encryption when not empty
    // Names are written as given, without the UTF-8 flag: 8-bit names a reader takes
    // as its system's code page (a Windows package's code page 1252 names).
    bool names_as_given = false;
    // Modes by what an entry is, as on Windows (ModeByName; folders 0755), and a
    // folder's time the newest of the files below it, instead of what the disk says:
    // the archive of the same files is then the same whichever system writes it.
    bool uniform_attributes = false;
};

// One entry of an archive and where its bytes come from.
struct ZipSource {
    std::string name;            // with "/" separators; a folder's ends with "/"
    std::filesystem::path path;  // the file (or folder) on disk
    bool folder = false;
    // The file found when the entries were collected; a file found under the path
    // when it is packed must be the same one.
    FileIdentity identity;
    // The canonical folder the file must really lie in when it is packed; empty for a
    // file named on its own.
    std::filesystem::path within;
};

// Called before each entry is written: how many are done, of how many, and the name.
using ZipProgress = std::function<void(std::size_t done, std::size_t total, const std::string&)>;

// The entries of the given files and folders: a folder adds itself and everything
// below it, named relative to the folder's parent. Anything but a plain file or a
// folder is refused, as is a link inside a folder that leads out of it. Returns false
// with a message in error.
bool CollectSources(const std::vector<std::filesystem::path>& inputs,
                    std::vector<ZipSource>* sources, std::string* error);

// The entries of everything below folder, named relative to it (the folder itself
// gets no entry), in name order; refused as CollectSources refuses.
bool CollectFolderContents(const std::filesystem::path& folder, std::vector<ZipSource>* sources,
                           std::string* error);

// The entries CollectFolderContents finds, in its order, found without opening any
// file: a link to a folder is refused, the files are not judged yet (their identity
// is not known). A name can so be refused before a file of that name is opened (on
// Windows, opening CON.txt opens the console).
bool ListFolderContents(const std::filesystem::path& folder, std::vector<ZipSource>* sources,
                        std::string* error);

// Judges the files of sources from the index from on (CheckPackableFile, within their
// folder) and gives each its identity; false with a message at the first refused.
bool CheckPackableSources(std::vector<ZipSource>* sources, std::size_t from, std::string* error);

// Writes the archive of the entries, in their order, to out from where it stands,
// reading each file a piece at a time; ZIP64's fields and end record are written where
// an entry, the number of entries or an offset needs them, and nowhere else. Every
// offset (of a local header, of the central directory, of ZIP64's end record) counts
// from the start of out, as zip -A writes a self-extracting file, so that other zip
// readers take the package for an archive behind a program, without a warning.
// Returns false with a message in error; out is then not to be committed.
bool WriteZipOf(const std::vector<ZipSource>& sources, const ZipOptions& options,
                PackageOutput* out, std::string* error, const ZipProgress& progress = {});

}  // namespace tovo_pack
