// A manual page as a document to draw: headings, lists, links and the places links
// point to, with the text help.exe on Windows shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "help/manual_document.h"
#include "help/manual_index.h"

namespace quom {
namespace {

// The text of each span, with its heading and style, to read the cases at a glance.
struct Drawn {
    // The span's own characters, cut from the document text, so a failing case shows words rather
    // than offsets.
    std::string text;
    int heading;
    // Style flags combine with |, as kBold | kFixed does for bold text inside <pre>.
    unsigned style;
    // The defaulted comparison checks all three fields, which lets EXPECT_EQ compare whole vectors
    // of Drawn.
    bool operator==(const Drawn&) const = default;
};

// Each span's begin is a byte offset into document.text and its end is exclusive. For example,
// "Title" at the start of the first case is begin 0, end 5, so substr(0, 5).
std::vector<Drawn> Spans(const ManualDocument& document) {
    std::vector<Drawn> drawn;
    for (const TextSpan& span : document.spans)
        drawn.push_back(
            {document.text.substr(span.begin, span.end - span.begin), span.heading, span.style});
    return drawn;
}

// Links are cut from the text the same way as spans and paired with the raw href, so "#x" and
// "actions.html#names" are kept as written.
std::vector<std::pair<std::string, std::string>> Links(const ManualDocument& document) {
    std::vector<std::pair<std::string, std::string>> links;
    for (const TextLink& link : document.links)
        links.emplace_back(document.text.substr(link.begin, link.end - link.begin), link.target);
    return links;
}

// gtest looks this up beside Drawn to print a failing span as {"text", hN, flags} instead of raw
// bytes.
void PrintTo(const Drawn& drawn, std::ostream* out) {
    *out << "{\"" << drawn.text << "\", h" << drawn.heading << ", " << drawn.style << "}";
}

// The expected span lists hold only headings and styled runs; plain body text such as "Body " has
// no entry. The cases also show that <h5> is drawn at level 3, an entity outside the read set such
// as &eacute; stays as written, and &#0; and &#x110000; are left as written too.
TEST(ManualDocument, DrawsHeadingsListsAndLinks) {
    const struct {
        const char* what;
        const char* html;
        const char* text;
        std::vector<Drawn> spans;
        std::vector<std::pair<std::string, std::string>> links;
    } cases[] = {
        {"headings bold and larger, each its own size",
         "<head><title>T</title></head><h1>Title</h1><p>Body <b>bold</b> <i>it</i></p>"
         "<h2>Two</h2><h3>Three <tt>x</tt></h3><h5>Five</h5>",
         "Title\n\nBody bold it\n\nTwo\n\nThree x\n\nFive\n",
         {{"Title", 1, 0},
          {"bold", 0, kBold},
          {"it", 0, kItalic},
          {"Two", 2, 0},
          {"Three ", 3, 0},
          {"x", 3, kFixed},
          {"Five", 3, 0}},
         {}},
        {"a numbered list with links, the contents of the index, and a list in it",
         "<ol>\n<li><a href=\"editor.html\">The editor</a></li>\n"
         "<li><a href=\"actions.html#names\">Names</a> and more<ul><li>in</li></ul></li>"
         "<li>last</li></ol><ol><li>again</li></ol>",
         "1. The editor\n2. Names and more\n\u2022 in\n3. last\n1. again\n",
         {},
         {{"The editor", "editor.html"}, {"Names", "actions.html#names"}}},
        {"entities and accents, named and numbered",
         "<p>a &lt;b&gt; &amp; Caf&#233; cr\u00e8me &#xE9;t&eacute; &#0; &#x110000;</p>",
         "a <b> & Caf\u00e9 cr\u00e8me \u00e9t&eacute; &#0; &#x110000;\n",
         {},
         {}},
        {"a link styled inside, bold over a line end in <pre>",
         "<p><a href='#x'>see <b>this</b></a></p><pre><b>Beep();\n  Wait(5);</b></pre>",
         "see this\nBeep();\n  Wait(5);\n",
         {{"this", 0, kBold}, {"Beep();", 0, kBold | kFixed}, {"  Wait(5);", 0, kBold | kFixed}},
         {{"see this", "#x"}}},
        {"a table's header bold, a picture by its description",
         "<table><tr><th>A</th><th>B</th></tr><tr><td>a</td></tr></table>"
         "<img src=\"e.png\" alt=\"The editor\"><img src=\"f.png\">",
         "A\n    B\na\n[Picture: The editor][Picture: f.png]\n",
         {{"A", 0, kBold}, {"B", 0, kBold}, {"[Picture: The editor][Picture: f.png]", 0, kItalic}},
         {}},
        {"an empty link and one never closed are no links",
         "<p><a href=\"a.html\"></a>x <a href=\"b.html\">y",
         "x y\n",
         {},
         {}},
    };
    // c.what labels every failure, so a broken case can be told apart from the other five.
    for (const auto& c : cases) {
        const ManualDocument document = ReadDocument(c.html);
        EXPECT_EQ(document.text, c.text) << c.what;
        EXPECT_EQ(Spans(document), c.spans) << c.what;
        EXPECT_EQ(Links(document), c.links) << c.what;
    }
}

// A link's anchor is found at its heading whether the heading carries id="..." or an
// <a name="..."> inside, or both, as the manual's pages write them.
TEST(ManualDocument, AnchorsAreTheirHeadingsPlaces) {
    // <h1>Top</h1> has neither id nor name and gives no anchor. "road" is both an id and a name on
    // one heading.
    const ManualDocument document = ReadDocument(
        "<h1>Top</h1><p>Text</p><h2 id=\"road\"><a name=\"road\"></a>The road</h2>"
        "<p>x <a name=\"here\">here</a></p><p id='last'>End</p>");
    // Three anchors, not four: the heading carrying both id="road" and <a name="road"> counts
    // once.
    ASSERT_EQ(document.anchors.size(), 3u);
    // Returns six bytes from the anchor's place, so the tests can check where it lands. A name
    // that is absent gives "(none)", which never matches.
    const auto place = [&document](const std::string& name) {
        for (const TextAnchor& anchor : document.anchors)
            if (anchor.name == name) return document.text.substr(anchor.at, 6);
        return std::string("(none)");
    };
    EXPECT_EQ(place("road"), "The ro");
    // The inline anchor sits at its own word, followed by the paragraph's blank line.
    EXPECT_EQ(place("here"), "here\n\n");
    EXPECT_EQ(place("last"), "End\n");
}

TEST(ManualDocument, LinkTargetsAndUtf16Places) {
    const struct {
        const char* target;
        const char* file;
        const char* anchor;
        bool outside;
    } cases[] = {
        {"actions.html#names", "actions.html", "names", false},
        {"#names", "", "names", false},
        {"editor.html", "editor.html", "", false},
        {"https://example.org/a#b", "https://example.org/a", "b", true},
        {"page.html#a:b", "page.html", "a:b", false},
    };
    for (const auto& c : cases) {
        // Only the part after the first '#' is the anchor, so "page.html#a:b" keeps "a:b". An href
        // that starts with '#' has an empty file part.
        const LinkTarget target = SplitTarget(c.target);
        EXPECT_EQ(target.file, c.file) << c.target;
        EXPECT_EQ(target.anchor, c.anchor) << c.target;
        EXPECT_EQ(IsOutsideLink(c.target), c.outside) << c.target;
    }
    // a, é (2 bytes), € (3), 𝄞 (4 bytes, two UTF-16 units), b
    const std::string text = "a\u00e9\u20ac\U0001D11Eb";
    // There is one entry per byte plus one for the end, mapping a byte offset to its UTF-16 index.
    // 𝄞 starts at byte 6 (index 3) and takes two units, so b at byte 10 is index 5, and the end
    // (byte 11) is 6.
    const std::vector<std::size_t> offsets = Utf16Offsets(text);
    ASSERT_EQ(offsets.size(), text.size() + 1);
    EXPECT_EQ(offsets[1], 1u);   // é
    EXPECT_EQ(offsets[3], 2u);   // €
    EXPECT_EQ(offsets[6], 3u);   // 𝄞
    EXPECT_EQ(offsets[10], 5u);  // b
    EXPECT_EQ(offsets.back(), 6u);
}

// Every page of the real manual: its links and anchors lie inside its text, and a link
// into a page names an anchor that page has.
TEST(ManualDocument, TheManualsLinksReachTheirAnchors) {
    // The map is keyed by bare file name, which is what a link's file part names. Each page is
    // read as Windows sees it, with Linux-only text removed.
    std::map<std::string, ManualDocument> documents;
    for (const auto& entry : std::filesystem::directory_iterator(QUOM_MANUAL)) {
        if (entry.path().extension() != ".html") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string html((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        documents[entry.path().filename().string()] =
            ReadDocument(ForSystem(html, ManualSystem::Windows));
    }
    ASSERT_TRUE(documents.contains("index.html"));
    int links = 0;
    for (const auto& [file, document] : documents) {
        for (const TextLink& link : document.links) {
            ++links;
            EXPECT_LE(link.end, document.text.size()) << file << " " << link.target;
            const LinkTarget target = SplitTarget(link.target);
            // An empty file part means the link points into its own page.
            const auto page = documents.find(target.file.empty() ? file : target.file);
            // A missing page stops the test, since page would be end() below.
            ASSERT_NE(page, documents.end()) << file << " " << link.target;
            const auto& anchors = page->second.anchors;
            // A link with no anchor only needs its page to exist.
            EXPECT_TRUE(target.anchor.empty() ||
                        std::any_of(anchors.begin(), anchors.end(),
                                    [&](const TextAnchor& a) { return a.name == target.anchor; }))
                << file << " " << link.target;
        }
    }
    EXPECT_GE(links, 11);  // the index's contents at least
}

}  // namespace
}  // namespace quom
