// A folder of pages as the data the web player plays: every page with its items
// placed and coloured as the players draw them, every action read into
// statements whose files are resolved here, the pictures as data: URLs and the sounds
// the pages use. Nothing in it names a file outside itself.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "compiler/page_check.h"
#include "compiler/web/caption_metrics.h"
#include "compiler/web/html_document.h"
#include "compiler/web/json.h"
#include "compiler/web/midi_use.h"

namespace quom::web {

// What a statement does in the browser, for statements a browser cannot carry out
// and the build's notes about them.
inline constexpr const char* kDesktopOnly = "works only in the desktop packages";

struct ShowData {
    Json show = Json::Object();
    // The sounds and music the show's statements play, by their index; the HTML file
    // carries them beside the show (HtmlDocument).
    ShowMedia media;
    // What the MIDI music plays, which the instruments the file carries are cut to.
    MusicUse music_use;
    // Statements that work only in the desktop packages, one per statement: name is
    // the statement as written ("Shell(calc.exe)"), why is kDesktopOnly.
    std::vector<NeededFile> desktop_only;
    // Every character of the captions, which the items' font must draw.
    std::set<char32_t> characters;
};

// Reads the pages check found under root (relative names, as PageCheck lists them)
// and turns them into the show, captions measured with metrics; first_page is the
// page shown first. Returns false with the reason in error when a page, picture or
// sound cannot be read or converted.
bool CollectShow(const std::filesystem::path& root, const std::string& first_page,
                 const PageCheck& check, const CaptionMetrics& metrics, ShowData* data,
                 std::string* error);

}  // namespace quom::web
