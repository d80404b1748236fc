// The kit's manual: HTML files in one folder, their order taken from the links of its
// first page, and a plain search over their text. Without any window system, so that
// help.exe's windows on every system share it; texts are UTF-8.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quom {

inline constexpr const char* kManualFirstPage = "index.html";

struct ManualPage {
    std::string file;   // the file name in the manual's folder
    std::string title;  // its <title>
    std::string text;   // its text without tags, for searching
};

// The systems the manual tells apart: an element of class "linux" or "windows" holds
// the text of that system only (<span class="windows">quom.exe</span>).
enum class ManualSystem { Linux, Windows };

// The system help.exe runs on.
constexpr ManualSystem ThisSystem() {
#ifdef _WIN32
    return ManualSystem::Windows;
#else
    return ManualSystem::Linux;
#endif
}

// html without the elements of the other system's class, with everything in them.
std::string ForSystem(std::string_view html, ManualSystem system);

// index.html and then every page it links to, in link order, each once; pages of the
// folder it does not link come last, by name. Empty when the folder has no index.html.
// The pages' texts are those of system (ForSystem).
std::vector<ManualPage> ReadManual(const std::filesystem::path& folder,
                                   ManualSystem system = ThisSystem());

// How a page holds a query, best first.
enum class HitMatch {
    Phrase,     // its words in a row, as typed
    AllWords,   // every word, apart
    SomeWords,  // some of the words
};

struct ManualHit {
    std::string file;
    std::string title;
    std::string excerpt;  // the text around the first place of what was found
    int count = 0;        // how often that occurs
    HitMatch match = HitMatch::SomeWords;
    int words_found = 0;  // how many of the query's words the page holds
    std::string found;    // what was found: the phrase, or the word, as the query writes it
};

// The pages holding the query (case does not count, for the letters of Latin-1): those
// holding its words as a phrase first, then those holding all its words apart, then
// those holding some of them (more words first); within each, the one where what was
// found occurs most first.
std::vector<ManualHit> SearchManual(const std::vector<ManualPage>& manual, std::string_view query);

// The words joined by single blanks: the phrase a query's words make.
std::string JoinedWords(const std::vector<std::string>& words);

// The words of a query: split at blanks.
std::vector<std::string> QueryWords(std::string_view query);

// The text of an HTML page: tags left out, the common entities read, blanks folded.
std::string PlainText(std::string_view html);

// The text of an HTML page to be read in a plain view: one paragraph, heading or list
// item a line ("\n"), list items after a bullet, a table one row a line with its
// further cells indented on lines of their own, <pre> kept as written.
std::string ReadableText(std::string_view html);

// Where word first occurs in text, case not counting, as a byte offset; npos when not.
std::size_t FindWord(std::string_view text, std::string_view word);

}  // namespace quom
