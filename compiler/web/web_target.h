// comp.exe's web target: a folder of pages into one HTML file that plays them in a
// browser, opened from disk or put on any web server.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "compiler/compile_targets.h"
#include "compiler/page_check.h"

namespace quom::web {

struct WebOptions {
    std::filesystem::path pages;   // the folder of pages
    std::string first_page;        // a page file in it, relative to it
    std::filesystem::path output;  // the HTML file to write
    std::string title;             // the page's title; WebPageTitle when empty
    // The General MIDI sound font the music's instruments are cut from (KitSoundFont);
    // needed only when a page plays MIDI.
    std::filesystem::path sound_font;
};

struct WebSummary {
    std::size_t pages = 0;
    std::uintmax_t bytes = 0;       // the HTML file's size
    std::uintmax_t font_bytes = 0;  // of which the items' font
    std::string font_family;        // the face the player draws captions with
    std::filesystem::path output;
    PageCheck check;
    // Statements a browser cannot carry out: "works only in the desktop packages".
    std::vector<NeededFile> desktop_only;
    // The file would be larger than kLargestWebFile: refused for its pages' sounds.
    bool too_large = false;
};

// The largest HTML file the web target writes: half of the largest that headless
// Chromium was seen to load and play, 534,230,284 bytes, rounded down (one of
// 537,026,484 bytes no longer loads: its data script is longer than the longest text
// the browser's JavaScript holds). bench/web_size_limit.py measures it. A larger file
// is refused before anything is written.
inline constexpr std::uint64_t kLargestWebFile = 267'000'000;

// Checks the pages as for a package (CheckPages) and, when nothing is missing,
// writes the HTML file (replaced only once complete). Returns false with the reason
// in error; a refusal for missing files lists them one a line. On Linux it needs a
// QGuiApplication, whose drawing plays the metafiles.
// progress is told the stages, and the bytes written while the file is written.
bool BuildWebPage(const WebOptions& options, WebSummary* summary, std::string* error,
                  const ProgressReport& progress = {});

// The stages of a web build after the page check.
inline constexpr const char* kDrawingStage = "Drawing the pictures and playing the music";
inline constexpr const char* kWritingStage = "Writing the HTML file";

// The title the browser shows: the one given, else the name of the folder of pages
// (the show's name, which the window names the file after too; pages have no title of
// their own, and the first page is often firstpag.qmx), else the first page's name.
std::string WebPageTitle(const WebOptions& options);

// "2 pages, 312.4 KiB, in /home/ann/show.html" and the notes that go with it.
std::string DescribeWebSummary(const WebSummary& summary);

// The row of comp.exe's targets: "web", the pages and first page of the options
// into the output file; the package's texts do not apply.
CompileTarget WebPageTarget();

}  // namespace quom::web
