// A page of the manual as a document to draw: its text laid out in lines, with the
// places that are headings, bold, italic or typewriter text, its links with their
// targets and the places links can point to. Without any window system, so that a
// window shows it with its own text control; texts are UTF-8, places are byte offsets
// into the text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quom {

// How a span of text is drawn; a heading is drawn bold and larger.
enum TextStyle : unsigned {
    kBold = 1,
    kItalic = 2,
    kFixed = 4,  // typewriter text: <tt>, <code>, <pre>
};

struct TextSpan {
    std::size_t begin = 0, end = 0;
    int heading = 0;     // 1 to 3 for <h1> to <h3> (deeper ones count as 3), else 0
    unsigned style = 0;  // TextStyle bits

    bool operator==(const TextSpan&) const = default;
};

struct TextLink {
    std::size_t begin = 0, end = 0;
    std::string target;  // the href as written: "actions.html#names", "#names"

    bool operator==(const TextLink&) const = default;
};

// A place a link can point to: an element's id="..." or an <a name="...">.
struct TextAnchor {
    std::string name;
    std::size_t at = 0;

    bool operator==(const TextAnchor&) const = default;
};

struct ManualDocument {
    // One paragraph, heading or list item a line ("\n"), list items after a bullet or
    // (<ol>) their number, a table one row a line with its further cells indented on
    // lines of their own, <pre> kept as written, a picture as its description in
    // brackets.
    std::string text;
    std::vector<TextSpan> spans;  // in order, apart; text in none is plain
    std::vector<TextLink> links;  // in order
    std::vector<TextAnchor> anchors;
};

ManualDocument ReadDocument(std::string_view html);

// The document's text alone.
std::string ReadableText(std::string_view html);

// Where each byte offset of UTF-8 text lies in its UTF-16 form (the text controls of
// Windows count so): one entry for each byte and one for the end.
std::vector<std::size_t> Utf16Offsets(std::string_view text);

// A link's target split into the page's file (empty: this page) and the anchor (empty:
// the page's top).
struct LinkTarget {
    std::string file;
    std::string anchor;
};
LinkTarget SplitTarget(std::string_view target);

// Whether the target is a page of another site ("https://..."), for a browser.
bool IsOutsideLink(std::string_view target);

}  // namespace quom
