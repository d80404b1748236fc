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

// index.html and then every page it links to, in link order, each once; pages of the
// folder it does not link come last, by name. Empty when the folder has no index.html.
std::vector<ManualPage> ReadManual(const std::filesystem::path& folder);

struct ManualHit {
    std::string file;
    std::string title;
    std::string excerpt;  // the text around the first place the words are found
    int count = 0;        // how often the first word occurs
};

// The pages holding every word of query (case does not count, for the letters of
// Latin-1), the one with the most occurrences of the first word first.
std::vector<ManualHit> SearchManual(const std::vector<ManualPage>& manual, std::string_view query);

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
