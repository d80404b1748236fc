/*
 * Reads a folder of HTML pages into a manual and searches it. ReadManual reads index.html, orders
 * the pages by its links and then the rest of the folder by name, cuts each page's other-system
 * elements out with ForSystem, and keeps its title and PlainText. SearchManual splits a query into
 * words and folds them, and each page's text, with Fold, so that Latin-1 capitals match their
 * small letters. Match then ranks each page. Fold's starts map a folded character back to its byte
 * in the UTF-8 text, which Excerpt and FindWord need. The manual_html helpers defined here serve
 * the reading of documents as well.
 */
#include "help/manual_index.h"

#include "help/manual_html.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <optional>

namespace quom {

namespace fs = std::filesystem;

namespace {

// A missing or unreadable file reads as an empty string, which ReadManual takes as no manual when
// it is index.html; binary mode keeps the bytes as they are, "\r\n" included.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only ASCII letters are compared without case; any other byte, the bytes of UTF-8 included, must
// match exactly.
bool StartsWithNoCase(std::string_view text, std::size_t at, std::string_view word) {
    if (text.size() - at < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (LowerAscii(text[at + i]) != LowerAscii(word[i])) return false;
    }
    return true;
}

// The first byte offset at or after from where word starts, found by trying each place in turn.
std::size_t FindNoCase(std::string_view text, std::string_view word, std::size_t from = 0) {
    for (std::size_t at = from; at + word.size() <= text.size(); ++at) {
        if (StartsWithNoCase(text, at, word)) return at;
    }
    return std::string_view::npos;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// One character of UTF-8 text at i: its code point and length (a malformed byte is
// taken as the character of its number).
char32_t Decode(std::string_view text, std::size_t i, std::size_t* length) {
    // Lead bytes below 0xC0, continuation bytes among them, stand alone; otherwise the lead byte
    // gives the length. Example: "é" is C3 A9, so n is 2, the lead keeps 0xC3 & 0x1F = 3, and 3 <<
    // 6 | 0x29 gives 0xE9.
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t n = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // A sequence cut off by the end of the text falls back to the lead byte alone, as does one
    // whose following byte is no continuation byte; the caller then moves on one byte and never
    // reads past the text.
    if (n == 1 || i + n > text.size()) {
        *length = 1;
        return lead;
    }
    char32_t code = lead & (0x3F >> (n - 1));
    for (std::size_t k = 1; k < n; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) {
            *length = 1;
            return lead;
        }
        code = code << 6 | (next & 0x3F);
    }
    *length = n;
    return code;
}

// The text with the capital letters of Latin-1 made small, character by character, and
// where each character of the result starts in the text.
struct Folded {
    std::u32string text;
    std::vector<std::size_t> starts;  // one more than text: the end
};

Folded Fold(std::string_view text) {
    Folded folded;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 1;
        char32_t c = Decode(text, i, &length);
        // Latin-1 capitals lie 0x20 below their small letters; 0xD7, the multiplication sign, has
        // no small form and is left as it is. Example: "Éa" (C3 89 61) folds to U"éa" with starts
        // {0, 2, 3}.
        if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) c += 0x20;
        folded.text += c;
        folded.starts.push_back(i);
        i += length;
    }
    // The end entry gives a byte offset to a match that runs to the last character and to an
    // Excerpt slice that reaches the end.
    folded.starts.push_back(text.size());
    return folded;
}

}  // namespace

namespace manual_html {

// html[at] must be '<'. The name stops at the first byte that is no ASCII letter or digit, so
// "<!--" gives an empty name and "<H1 id=x>" gives "h1".
std::string TagName(std::string_view html, std::size_t at, bool* closing) {
    std::size_t i = at + 1;
    *closing = i < html.size() && html[i] == '/';
    if (*closing) ++i;
    std::string name;
    while (i < html.size() && (std::isalnum(static_cast<unsigned char>(html[i])) != 0))
        name += LowerAscii(html[i++]);
    return name;
}

}  // namespace manual_html

namespace {

// Standard UTF-8 encoding of one code point; the only caller passes code points checked to lie in
// Unicode outside the surrogates. Example: 0xE9 gives C3 A9.
void AppendUtf8(char32_t code, std::string* out) {
    if (code < 0x80) {
        *out += static_cast<char>(code);
    } else if (code < 0x800) {
        *out += static_cast<char>(0xC0 | code >> 6);
        *out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *out += static_cast<char>(0xE0 | code >> 12);
        *out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        *out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        *out += static_cast<char>(0xF0 | code >> 18);
        *out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        *out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        *out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// A character by its number at html[at] ("&#233;" or "&#xE9;") read into out; its
// length, or 0 when it is none or no character.
std::size_t NumberedEntity(std::string_view html, std::size_t at, std::string* out) {
    if (html.substr(at, 2) != "&#") return 0;
    std::size_t i = at + 2;
    const bool hex = i < html.size() && (html[i] == 'x' || html[i] == 'X');
    if (hex) ++i;
    char32_t code = 0;
    const std::size_t digits = i;
    // At most seven digits are read, so code can't overflow char32_t; an eighth digit then stands
    // where ';' must, and the entity is refused.
    for (; i < html.size() && i - digits < 7; ++i) {
        const char c = LowerAscii(html[i]);
        const int digit = c >= '0' && c <= '9'          ? c - '0'
                          : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                        : -1;
        if (digit < 0) break;
        code = code * (hex ? 16 : 10) + static_cast<char32_t>(digit);
    }
    // Refused: no digits, no closing ';', zero, beyond 0x10FFFF or a UTF-16 surrogate; the caller
    // then keeps the '&' as text. Example: "&#xE9;" reads the hex digits E and 9 into 0xE9, finds
    // ';' and returns 6.
    if (i == digits || i >= html.size() || html[i] != ';' || code == 0 || code > 0x10FFFF ||
        (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    AppendUtf8(code, out);
    return i + 1 - at;
}

// The entity at html[at] ('&') read into out; its length, or 0 when it is none of the
// common ones.
std::size_t Entity(std::string_view html, std::size_t at, std::string* out) {
    // Numbered ones come first; the named ones must match byte for byte, so "&AMP;" is not read,
    // and "&nbsp;" becomes a plain blank that PlainText folds with the blanks around it.
    if (const std::size_t length = NumberedEntity(html, at, out); length > 0) return length;
    static const std::pair<std::string_view, std::string_view> kEntities[] = {
        {"&lt;", "<"},   {"&gt;", ">"},  {"&quot;", "\""},      {"&#39;", "'"},
        {"&nbsp;", " "}, {"&amp;", "&"}, {"&mdash;", "\u2014"}, {"&ndash;", "\u2013"},
    };
    for (const auto& [entity, character] : kEntities) {
        if (html.substr(at, entity.size()) == entity) {
            *out += character;
            return entity.size();
        }
    }
    return 0;
}

}  // namespace

namespace manual_html {

// name must already be in small letters, as TagName gives it; the list is searched in turn.
bool IsBlock(const std::string& name) {
    static const std::string_view kBlocks[] = {
        "p",     "div", "h1", "h2", "h3",         "h4", "h5", "h6", "ul",  "ol",   "li",
        "table", "tr",  "br", "hr", "blockquote", "dl", "dt", "dd", "pre", "title"};
    return std::find(std::begin(kBlocks), std::end(kBlocks), name) != std::end(kBlocks);
}

std::string WithoutHidden(std::string_view html) {
    std::string kept;
    std::size_t i = 0;
    // Walks from '<' to '<'. A start tag of head, script or style drops everything from it to the
    // '>' after the first "</name" that follows, in any case and without counting nested ones;
    // with no such closing tag the rest of html is dropped. Any other '<' is copied, and the rest
    // of its tag is copied as ordinary text on the next turns.
    while (i < html.size()) {
        const std::size_t open = html.find('<', i);
        if (open == std::string_view::npos) break;
        bool closing = false;
        const std::string name = TagName(html, open, &closing);
        if (!closing && (name == "head" || name == "script" || name == "style")) {
            const std::size_t end = FindNoCase(html, "</" + name, open);
            kept.append(html.substr(i, open - i));
            if (end == std::string_view::npos) return kept;
            const std::size_t close = html.find('>', end);
            i = close == std::string_view::npos ? html.size() : close + 1;
            continue;
        }
        kept.append(html.substr(i, open + 1 - i));
        i = open + 1;
    }
    kept.append(html.substr(std::min(i, html.size())));
    return kept;
}

}  // namespace manual_html

namespace {

using manual_html::TagName;
using manual_html::WithoutHidden;

// Only a bare "<title>" without attributes is found, in any case; 7 is its length. Its content
// goes through PlainText, so entities are read and blanks folded; without a title, or without its
// closing tag, the file name stands.
std::string TitleOf(std::string_view html, const std::string& fallback) {
    const std::size_t open = FindNoCase(html, "<title>");
    if (open == std::string_view::npos) return fallback;
    const std::size_t from = open + 7;
    const std::size_t end = FindNoCase(html, "</title>", from);
    if (end == std::string_view::npos) return fallback;
    return PlainText(html.substr(from, end - from));
}

// The pages index.html links to: href="NAME.html" with letters, digits, "_" and "-".
std::vector<std::string> LinkedPages(std::string_view index) {
    std::vector<std::string> linked;
    constexpr std::string_view kHref = "href=\"";
    for (std::size_t at = index.find(kHref); at != std::string_view::npos;
         at = index.find(kHref, at + 1)) {
        std::size_t i = at + kHref.size();
        std::string name;
        while (i < index.size() && (std::isalnum(static_cast<unsigned char>(index[i])) != 0 ||
                                    index[i] == '_' || index[i] == '-'))
            name += index[i++];
        if (!name.empty() && index.substr(i, 6) == ".html\"") linked.push_back(name + ".html");
    }
    return linked;
}

}  // namespace

// visible[i] must exist. A byte other than '&' comes out alone, so a UTF-8 character passes byte
// by byte; an '&' that starts no known entity comes out as "&" and i moves one byte.
std::string manual_html::TextPiece(const std::string& visible, std::size_t& i) {
    if (visible[i] != '&') return std::string(1, visible[i++]);
    std::string piece;
    const std::size_t length = Entity(visible, i, &piece);
    if (length == 0) piece = "&";
    i += std::max<std::size_t>(length, 1);
    return piece;
}

using manual_html::TextPiece;

std::string PlainText(std::string_view html) {
    const std::string visible = WithoutHidden(html);
    std::string text;
    bool blank = true;  // at the start, or after a blank: blanks are folded
    for (std::size_t i = 0; i < visible.size();) {
        std::string piece;
        // Each tag counts as a blank, so "a<br>b" reads "a b"; a '<' with no '>' ends the text.
        if (visible[i] == '<') {
            const std::size_t end = visible.find('>', i);
            i = end == std::string::npos ? visible.size() : end + 1;
            piece = " ";
        } else {
            piece = TextPiece(visible, i);
        }
        // Runs of blanks become one space, and blanks at the start are dropped because blank
        // starts true; a trailing space is popped below. Example: "<p>Hi&nbsp; there</p>" gives
        // "Hi there".
        for (const char c : piece) {
            if (IsBlank(c)) {
                if (!blank) text += ' ';
                blank = true;
            } else {
                text += c;
                blank = false;
            }
        }
    }
    if (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Example: "  undo  history " gives {"undo", "history"}; a query of blanks gives none, and no word
// is ever empty.
std::vector<std::string> QueryWords(std::string_view query) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : query) {
        if (IsBlank(c)) {
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

// Both are folded and searched as code points, then the place is mapped back through starts to a
// byte of text. Example: "quom" in "Café Quom" is folded character 5, which starts at byte 6
// because "é" takes two bytes.
std::size_t FindWord(std::string_view text, std::string_view word) {
    const Folded folded = Fold(text);
    const std::size_t at = folded.text.find(Fold(word).text);
    return at == std::u32string::npos ? std::string_view::npos : folded.starts[at];
}

namespace {

// The name of the tag that starts at html[at] ('<'), lower case; empty for a closing
// tag, a comment or no tag.
std::string TagName(std::string_view html, std::size_t at) {
    std::string name;
    for (std::size_t i = at + 1;
         i < html.size() && std::isalnum(static_cast<unsigned char>(html[i])); ++i)
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(html[i])));
    return name;
}

// Where the element whose start tag named name begins at html[at] ends: after its
// closing tag, elements of the same name inside it counted; the end of html without one.
std::size_t ElementEnd(std::string_view html, std::size_t at, const std::string& name) {
    // depth counts the start tags of name from the one at at on, and each closing tag of name
    // takes one away; the closing tag that brings it to zero ends the element. Example: "<span
    // class="windows"><span>x</span></span>" goes 1, 2, 1, 0 and ends after the outer "</span>".
    int depth = 0;
    for (std::size_t i = at; i < html.size(); i = html.find('<', i + 1)) {
        if (i == std::string_view::npos) break;
        if (TagName(html, i) == name) ++depth;
        const bool closing = i + 1 < html.size() && html[i + 1] == '/';
        if (closing && TagName(html, i + 1) == name && --depth == 0) {
            const std::size_t end = html.find('>', i);
            return end == std::string_view::npos ? html.size() : end + 1;
        }
    }
    return html.size();
}

}  // namespace

std::string ForSystem(std::string_view html, ManualSystem system) {
    const std::string other = system == ManualSystem::Linux ? "windows" : "linux";
    std::string kept;
    std::size_t from = 0;
    for (std::size_t at = html.find('<'); at != std::string_view::npos;
         at = html.find('<', at + 1)) {
        const std::size_t tag_end = html.find('>', at);
        if (tag_end == std::string_view::npos) break;
        const std::string_view tag = html.substr(at, tag_end - at);
        // Only a start tag whose class is exactly the other system's name, in double or single
        // quotes, counts; class="linux note" does not, and closing tags and comments are passed
        // by.
        const std::string name = TagName(html, at);
        if (name.empty() || (tag.find("class=\"" + other + "\"") == std::string_view::npos &&
                             tag.find("class='" + other + "'") == std::string_view::npos))
            continue;
        // The text up to the tag is kept and the element is skipped whole, so elements inside it
        // are never visited. at is set one before the element's end, so the next search for '<'
        // starts right after it; from is at least at + 1, so from - 1 never wraps.
        kept.append(html.substr(from, at - from));
        from = ElementEnd(html, at, name);
        at = from - 1;
    }
    kept.append(html.substr(std::min(from, html.size())));
    return kept;
}

std::vector<ManualPage> ReadManual(const fs::path& folder, ManualSystem system) {
    // An empty or missing index.html means no manual at all.
    const std::string index = ReadText(folder / kManualFirstPage);
    if (index.empty()) return {};
    std::vector<std::string> order{kManualFirstPage};
    // With ec, file system errors don't throw: a linked file that can't be checked is left out,
    // and a folder that can't be opened lists nothing.
    std::error_code ec;
    const auto listed = [&order](const std::string& file) {
        return std::find(order.begin(), order.end(), file) != order.end();
    };
    // Linked pages keep the index's order. A duplicate, or a name with no regular file in the
    // folder, is skipped; listed sees order as it grows.
    for (const std::string& file : LinkedPages(index)) {
        if (!listed(file) && fs::is_regular_file(folder / file, ec)) order.push_back(file);
    }
    std::vector<std::string> rest;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string file = entry.path().filename().string();
        // The extension must be exactly ".html", so ".HTML" and ".htm" files are left out; the
        // rest are sorted by name, byte for byte.
        if (entry.path().extension() == ".html" && entry.is_regular_file(ec) && !listed(file))
            rest.push_back(file);
    }
    std::sort(rest.begin(), rest.end());
    order.insert(order.end(), rest.begin(), rest.end());
    std::vector<ManualPage> pages;
    for (const std::string& file : order) {
        // ForSystem runs before TitleOf and PlainText, so titles and search texts hold only this
        // system's text, as the shown pages do.
        const std::string html = ForSystem(ReadText(folder / file), system);
        pages.push_back({file, TitleOf(html, file), PlainText(html)});
    }
    return pages;
}

namespace {

// Counts places that don't overlap, searching on after each one: "aa" occurs twice in "aaaaa".
// what is never empty here, which the loop needs in order to move on.
std::size_t Occurrences(const std::u32string& text, const std::u32string& what) {
    std::size_t count = 0;
    for (std::size_t i = text.find(what); i != std::u32string::npos;
         i = text.find(what, i + what.size()))
        ++count;
    return count;
}

// 120 characters of the page's own text (not the folded one) around at.
std::string Excerpt(const ManualPage& page, const Folded& text, std::size_t at) {
    // at, from and the slice count folded characters, which starts maps to bytes of page.text, so
    // no UTF-8 character is cut. Example: at 100 in a 500-character text takes characters 60 to
    // 180, with "..." on both sides; at 10 takes 0 to 120, with "..." after only.
    const std::size_t from = at > 40 ? at - 40 : 0;
    const std::size_t begin = text.starts[from];
    const std::size_t stop = text.starts[std::min(from + 120, text.text.size())];
    std::string excerpt = page.text.substr(begin, stop - begin);
    if (from > 0) excerpt.insert(0, "...");
    if (from + 120 < text.text.size()) excerpt += "...";
    return excerpt;
}

// How page matches the words (folded) and their phrase, or nothing when it holds none.
std::optional<ManualHit> Match(const ManualPage& page, const std::vector<std::string>& words,
                               const std::vector<std::u32string>& folded,
                               const std::u32string& phrase) {
    const Folded text = Fold(page.text);
    ManualHit hit{page.file, page.title, {}, 0, HitMatch::SomeWords, 0, {}};
    // Each query word is looked for once. Unless all the words are found, the first one found in
    // the query's order gives the place, the word and its count.
    std::size_t at = std::u32string::npos;
    for (std::size_t i = 0; i < folded.size(); ++i) {
        const std::size_t place = text.text.find(folded[i]);
        if (place == std::u32string::npos) continue;
        if (hit.words_found++ == 0) {
            at = place;
            hit.found = words[i];
            hit.count = static_cast<int>(Occurrences(text.text, folded[i]));
        }
    }
    if (hit.words_found == 0) return std::nullopt;
    // With all words found, the phrase is tried. PlainText folds blanks and turns tags into
    // blanks, so words split over lines or tags still make the phrase. Example: for "undo
    // history", a page with "history" only is SomeWords, one with "undo the history" is AllWords
    // found as "undo", and one with "Undo History" is Phrase found as "undo history".
    if (hit.words_found == static_cast<int>(folded.size())) {
        hit.match = HitMatch::AllWords;
        // The first word of the query leads, even where another comes first in the text.
        at = text.text.find(folded.front());
        hit.found = words.front();
        hit.count = static_cast<int>(Occurrences(text.text, folded.front()));
        if (const std::size_t place = text.text.find(phrase); place != std::u32string::npos) {
            hit.match = HitMatch::Phrase;
            at = place;
            // found is the query's words joined, not the page's spelling, so it has single blanks
            // and the query's case.
            hit.found = JoinedWords(words);
            hit.count = static_cast<int>(Occurrences(text.text, phrase));
        }
    }
    hit.excerpt = Excerpt(page, text, at);
    return hit;
}

}  // namespace

std::string JoinedWords(const std::vector<std::string>& words) {
    std::string joined;
    for (const std::string& word : words) joined += (joined.empty() ? "" : " ") + word;
    return joined;
}

std::vector<ManualHit> SearchManual(const std::vector<ManualPage>& manual, std::string_view query) {
    const std::vector<std::string> words = QueryWords(query);
    // A query of blanks only finds nothing.
    if (words.empty()) return {};
    // Words and phrase are folded once here rather than for each page.
    std::vector<std::u32string> folded;
    for (const std::string& word : words) folded.push_back(Fold(word).text);
    const std::u32string phrase = Fold(JoinedWords(words)).text;
    std::vector<ManualHit> hits;
    for (const ManualPage& page : manual) {
        if (std::optional<ManualHit> hit = Match(page, words, folded, phrase))
            hits.push_back(std::move(*hit));
    }
    // HitMatch lists the best kind first, so the smaller value leads; then more words found, then
    // the higher count. stable_sort keeps the manual's order among hits that tie.
    std::stable_sort(hits.begin(), hits.end(), [](const ManualHit& a, const ManualHit& b) {
        if (a.match != b.match) return a.match < b.match;
        if (a.words_found != b.words_found) return a.words_found > b.words_found;
        return a.count > b.count;
    });
    return hits;
}

}  // namespace quom
