// A folder the setup writes into, held open while it works in it. Every file is named
// relative to an opened folder, so a folder swapped for a link between a check and a
// write cannot send a file elsewhere. Each back end (folder_posix.cpp,
// folder_win32.cpp) holds only calls into its system. Functions that can fail return
// why (a sentence naming the file), empty when they succeeded.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace quom::setup {

class Folder {
  public:
    Folder();
    ~Folder();
    Folder(Folder&& other) noexcept;
    Folder& operator=(Folder&& other) noexcept;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // Opens the folder at path (absolute), component by component. trusted is a
    // folder the system gives the person (the home folder): when path lies in it,
    // trusted is opened as the system names it, links followed, and must belong to
    // the person or root; every component below it, and every component of a path
    // outside it, is refused when it is a link or belongs to another user (root's
    // folders are trusted). With make, missing folders are made (mode 0755, or the
    // system's default) and their paths appended to made, outermost first.
    static std::string Open(const std::filesystem::path& path, const std::filesystem::path& trusted,
                            bool make, std::vector<std::filesystem::path>* made, Folder* out);

    // The folder name inside this one, under the same rule; made when missing and make
    // is set (then *made is true).
    std::string Child(const std::string& name, bool make, bool* made, Folder* out) const;

    enum class Kind { None, File, Folder, Link, Other };
    // What name is in this folder, a link not followed.
    Kind What(const std::string& name) const;

    // Writes a new file under an unused name beside name (returned in temporary):
    // the whole of the file source, or text when source is empty. executable: the
    // file may be run. Fails when the file written does not have the size it should.
    std::string WriteNew(const std::string& name, const std::filesystem::path& source,
                         const std::string& text, bool executable, std::string* temporary) const;
    // Moves from to to inside this folder, replacing a file to names.
    std::string Rename(const std::string& from, const std::string& to) const;
    // Removes the file (or link) name; a folder is never removed by it.
    std::string RemoveFile(const std::string& name) const;
    // Removes the folder name when it is empty; false otherwise.
    bool RemoveEmptyFolder(const std::string& name) const;
    // True when the folder holds nothing.
    bool IsEmpty() const;
    // The whole of the file name, at most limit bytes.
    std::string ReadText(const std::string& name, std::string* text,
                         std::uintmax_t limit = 1 << 24) const;

    const std::filesystem::path& path() const { return path_; }
    bool IsOpen() const;

  private:
    // The folder path where Open starts its walk, opened as the system names it (links
    // followed) and checked to belong to the person or root: one per system.
    static std::string OpenStart(const std::filesystem::path& start, Folder* out);
    // A path's text as the system's files name it, for names and messages.
    static std::string TextOf(const std::filesystem::path& path);

    std::filesystem::path path_;
    std::intptr_t handle_;
};

// True when error is Open's or Child's answer for a folder that is not there (and was
// not to be made).
bool IsMissing(const std::string& error);

// A hidden name beside name for a file being written; each call gives another. The
// file is still created exclusively under it: the name only makes a clash unlikely.
std::string TemporaryName(const std::string& name);

}  // namespace quom::setup
