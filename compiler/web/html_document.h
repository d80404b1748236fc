// The web page itself: one HTML file holding the show's data, the player's script and
// style, and the items' font, which fetches nothing from anywhere.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/web/embedded_media.h"
#include "compiler/web/item_font_file.h"
#include "compiler/web/json.h"

namespace quom::web {

// The show as the text of a script element: JSON in which no "<" is left, so that
// neither "</script" nor "<!--" can end or disturb the element, whatever the pages'
// texts hold.
std::string ScriptSafeJson(const Json& show);

// The policy that keeps the page to itself: nothing may be fetched, pictures, sounds
// and the font come only from data: URLs, and only the page's own script and style
// (named by their hashes) may run.
std::string ContentSecurityPolicy(std::string_view script, std::string_view style);

// The language the pages are read in: the one of the machine they are built on, where
// their author writes them, as a BCP 47 tag ("de-AT"); English where the machine names
// none (the C locale). One for each system.
std::string PagesLanguage();

// The sounds and the music of the show, in the order its statements count them, and
// the instruments the music is played with (none without music).
struct ShowMedia {
    std::vector<EmbeddedMedia> sounds, music, instruments;
};

// The whole HTML file, as the pieces it is written from: its text, and the show's
// sounds, music and instruments, which join the show's JSON as its "sounds", "music"
// and "instruments" arrays of data: URLs when the file is written. title is text, escaped here;
// language is the pages' language as a BCP 47 tag ("en", "de-DE"), which screen readers read them
// in.
class HtmlDocument {
  public:
    HtmlDocument(const Json& show, const ShowMedia& media, const FontFile& font,
                 const std::string& title, const std::string& language = "en");

    // The file's size in bytes, known before it is written.
    std::uint64_t Size() const;

    // Writes the file to output, replacing it only once complete (PackageOutput);
    // written is told how many bytes are written so far. false with the reason in
    // error, and nothing left behind.
    bool Write(const std::filesystem::path& output, std::string* error,
               const WrittenBytes& written = {}) const;

  private:
    struct Piece {
        std::string text;
        const EmbeddedMedia* media = nullptr;
    };
    std::vector<Piece> pieces_;
};

}  // namespace quom::web
