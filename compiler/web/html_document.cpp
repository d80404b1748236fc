/*
 * Builds the single HTML page: a head whose Content-Security-Policy hashes the exact inline style
 * and script, the escaped title and language, the show's JSON in a script element, and then the
 * player's script. The constructor cuts the output into pieces of fixed text and pointers into
 * ShowMedia's vectors. Size can then add up the file's length in advance, and Write streams each
 * data: URL through PackageOutput without holding it in memory. The media passed to the
 * constructor must therefore outlive the document, and its vectors must stay unchanged.
 */
#include "compiler/web/html_document.h"

#include "compiler/web/sha256.h"
#include "web_player_sources.h"

namespace quom::web {

namespace {

// The family the style sheet asks for first; the font is the one carried in the file.
constexpr const char* kFontFamily = "QuomItem";

// A policy hash source: the base64 SHA-256 digest of the element's text, in single quotes. It
// matches only if the text is hashed byte for byte as written.
std::string HashSource(std::string_view text) {
    const auto digest = Sha256(text);
    return "'sha256-" + Base64(digest.data(), digest.size()) + "'";
}

// Escapes text for element content and for attribute values in double quotes.
std::string EscapeText(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string FontFace(const FontFile& font) {
    // Without font bytes the style sheet gets no @font-face rule.
    if (font.bytes.empty()) return {};
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(font.bytes.data());
    return std::string("@font-face { font-family: \"") + kFontFamily +
           "\"; src: url(data:font/ttf;base64," + Base64(bytes, font.bytes.size()) +
           ") format(\"truetype\"); }\n";
}

}  // namespace

std::string ScriptSafeJson(const Json& show) {
    const std::string json = show.Text();
    std::string out;
    out.reserve(json.size());
    // "<" only ever stands inside a JSON string, where "\u003c" means the same.
    for (char c : json) {
        if (c == '<')
            out += "\\u003c";
        else
            out += c;
    }
    return out;
}

std::string ContentSecurityPolicy(std::string_view script, std::string_view style) {
    return "default-src 'none'; img-src data:; media-src data:; font-src data:; style-src " +
           HashSource(style) + "; script-src " + HashSource(script) +
           "; base-uri 'none'; form-action 'none'";
}

HtmlDocument::HtmlDocument(const Json& show, const ShowMedia& media, const FontFile& font,
                           const std::string& title, const std::string& language) {
    // The same style and script strings are both hashed into the policy and written into their
    // elements, so the hashes match.
    const std::string style = FontFace(font) + web_sources::kPlayerCss;
    const std::string script = web_sources::kPlayerJs;
    std::string head;
    head += "<!DOCTYPE html>\n<html lang=\"" + EscapeText(language) +
            "\">\n<head>\n<meta charset=\"utf-8\">\n";
    head += "<meta http-equiv=\"Content-Security-Policy\" content=\"" +
            ContentSecurityPolicy(script, style) + "\">\n";
    head += "<meta name=\"referrer\" content=\"no-referrer\">\n";
    head += "<title>" + EscapeText(title) + "</title>\n";
    head += "<style>" + style + "</style>\n</head>\n<body>\n<div id=\"stage\"></div>\n";
    head += "<script type=\"application/json\" id=\"show\">";
    // The show's object, opened again for its arrays of data: URLs.
    std::string json = ScriptSafeJson(show);
    // Removes the object's closing brace so the media arrays can join it. A comma is added only
    // when the object had members: "{}" leaves "{" with no comma, while {"a":1} becomes {"a":1,
    // with one.
    json.pop_back();
    head += json + (json.size() > 1 ? "," : "");
    // Each list is its opening text, then its items separated by commas. An item is not the first
    // when its address differs from list.data().
    auto add_list = [this](std::string opening, const std::vector<EmbeddedMedia>& list) {
        pieces_.push_back({std::move(opening), nullptr});
        for (const EmbeddedMedia& item : list) {
            if (&item != list.data()) pieces_.push_back({",", nullptr});
            pieces_.push_back({{}, &item});
        }
    };
    // The whole head goes into the first opening piece.
    add_list(head + "\"sounds\":[", media.sounds);
    add_list("],\"music\":[", media.music);
    add_list("],\"instruments\":[", media.instruments);
    // Closes the instruments array, the show's object and its script element, then adds the
    // player's script.
    pieces_.push_back(
        {"]}</script>\n<script>" + script + "</script>\n</body>\n</html>\n", nullptr});
}

std::uint64_t HtmlDocument::Size() const {
    std::uint64_t size = 0;
    for (const Piece& piece : pieces_)
        size += piece.media ? DataUrlSize(*piece.media) : piece.text.size();
    return size;
}

bool HtmlDocument::Write(const std::filesystem::path& output, std::string* error,
                         const WrittenBytes& written) const {
    tovo_pack::PackageOutput out(output);
    if (!out.Open(error)) return false;
    for (const Piece& piece : pieces_) {
        const std::uint64_t before = out.Position();
        if (piece.media) {
            // For a data: URL, written is given the output's position rather than the count of
            // file bytes read.
            const auto told = [&](std::uint64_t) {
                if (written) written(out.Position());
            };
            if (!WriteDataUrl(*piece.media, &out, error, told)) return false;
        } else if (!out.Append(piece.text.data(), piece.text.size())) {
            *error = out.Error();
            return false;
        }
        // Reports the position after each piece that wrote anything.
        if (written && out.Position() != before) written(out.Position());
    }
    return out.Commit(false, error);
}

}  // namespace quom::web
