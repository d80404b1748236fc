// The sounds and music the HTML file carries as data: URLs. A file of the folder is
// not read when the show is collected: it is streamed into the HTML file a piece at a
// time when that is written, so that a sound of any size costs a few kilobytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "tools/package/package_output.h"
#include "tools/package/source_file.h"

namespace quom::web {

struct EmbeddedMedia {
    std::string type;            // "audio/wav"
    std::string bytes;           // made here (the music's instruments); unused when file is set
    std::filesystem::path file;  // a file of the folder, read when written
    tovo_pack::FileIdentity identity;  // the file found when the show was collected
    std::filesystem::path within;      // the canonical folder it must still lie in
    std::uint64_t size = 0;            // of bytes, or of the file
    // The file as the pages name it, relative to the folder, and the page that first
    // plays it: what a refusal for size names.
    std::string name, page;
};

// The media of a file of the folder of pages (root), checked as the packages check
// their files: a plain file that really lies in root. false with the reason in error.
bool MediaOfFile(const std::filesystem::path& file, const std::filesystem::path& root,
                 const char* type, EmbeddedMedia* media, std::string* error);

// Media made here.
EmbeddedMedia MediaOfBytes(const char* type, std::string bytes);

// How long the data: URL of media is, in its JSON quotes.
std::uint64_t DataUrlSize(const EmbeddedMedia& media);

// Called as the bytes of a data: URL are written: how many so far.
using WrittenBytes = std::function<void(std::uint64_t)>;

// Appends the data: URL of media in JSON quotes to out (base64 holds nothing JSON or
// HTML would take for anything else). A file is read a piece at a time, and must be
// the file found, of the size found. false with the reason in error.
bool WriteDataUrl(const EmbeddedMedia& media, tovo_pack::PackageOutput* out, std::string* error,
                  const WrittenBytes& written = {});

// The base64 of bytes whose count is a multiple of 3, or the last piece.
std::string Base64(const std::uint8_t* bytes, std::size_t size);

}  // namespace quom::web
