// Before a package is built: every page of the folder read with the page reader, and
// every file the pages need that is not there.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "compiler/access_check.h"
#include "compiler/sound_check.h"

namespace quom {

// A file a page names that the package would not carry.
struct NeededFile {
    std::string page;   // the page file, relative to the folder: "pages/intro.qmx"
    std::string where;  // "Picture01 picture-file slot", "Button3 action, StartPage"
    std::string name;   // as the page writes it, in UTF-8
    std::string why;    // "is missing", "is not a picture: ...", in UTF-8
};

struct PageCheck {
    std::vector<std::string> pages;  // every page file read, relative to the folder
    // Pages that cannot be read at all, with the reader's message.
    std::vector<std::string> unreadable;
    // Files named by the pages that are missing or broken: the package is refused.
    std::vector<NeededFile> missing;
    // Names outside the folder (another drive, an absolute path, a program on the
    // search path): the package does not carry them, but the machine it runs on may
    // have them, so they are told and not refused.
    std::vector<NeededFile> outside;
    // What the pages' own content makes hard to read or to reach by keyboard or screen
    // reader: told, never refused.
    std::vector<AccessWarning> access;
    // A page has a Midi statement: a Linux package then carries the synthesizer.
    bool plays_midi = false;
    // A page shows a metafile picture: a Linux package then carries the faces its
    // texts are drawn in.
    bool has_metafiles = false;

    bool Ok() const { return unreadable.empty() && missing.empty(); }
};

// Reads every ".qmx" file in folder and below it. Pictures in slots are needed beside
// their page; the arguments of StartPage, Wav, WaitWav, Midi and Shell are taken from
// the page's folder as the player takes them ("\" separates folders too). A Shell
// argument that names no file counts as a command line: its first word is needed in
// the page's folder or on the search path. A sound of Wav, WaitWav or Midi that the
// player of the build cannot play (WaveProblem, MidiProblem) is listed too. skip names one file
// not to read.
PageCheck CheckPages(const std::filesystem::path& folder, const std::filesystem::path& skip = {},
                     SoundPlayer player = SoundPlayer::Linux);

// One line per problem, for the person: "intro.qmx: Picture01 picture-file slot:
// sea.bmp is missing".
std::string DescribeNeededFile(const NeededFile& file);

}  // namespace quom
