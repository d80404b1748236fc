// The manual's index and search, which help.exe's windows on every system share.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "manual_index.h"
#include "test_folders.h"

namespace quom {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Files(const std::vector<ManualPage>& pages) {
    std::vector<std::string> files;
    for (const ManualPage& page : pages) files.push_back(page.file);
    return files;
}

// Contents follow index.html's links, each page once; unlinked pages come last and a
// link to a page that is not there is passed over.
TEST(ManualIndex, ContentsFollowTheIndex) {
    quom_test::TemporaryFolder dir;
    quom_test::WriteBytes(
        dir / "index.html",
        "<html><head><title>Start</title></head><body><a href=\"b.html\">B</a>"
        "<a href=\"a.html\">A</a><a href=\"b.html\">again</a><a href=\"gone.html\">x</a>"
        "</body></html>");
    quom_test::WriteBytes(dir / "a.html", "<title>Page &amp; A</title><p>alpha</p>");
    quom_test::WriteBytes(dir / "b.html", "<p>beta</p>");
    quom_test::WriteBytes(dir / "c.html", "<title>C</title>");
    const std::vector<ManualPage> pages = ReadManual(dir.path());
    EXPECT_EQ(Files(pages), (std::vector<std::string>{"index.html", "b.html", "a.html", "c.html"}));
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(pages[2].title, "Page & A");
    EXPECT_EQ(pages[1].title, "b.html");
    EXPECT_TRUE(ReadManual(dir / "nowhere").empty());
}

TEST(ManualIndex, SearchFindsPagesHoldingEveryWord) {
    const std::vector<ManualPage> pages = {
        {"a.html", "A", PlainText("<table><tr><td>Copy a folder</td></tr></table>")},
        {"b.html", "B", PlainText("<p>copy, copy again: a&lt;b</p>")},
        {"c.html", "C", PlainText("<p>Caf\u00C9 cr\u00E8me</p>")},
    };
    const struct {
        const char* what;
        const char* query;
        std::vector<std::string> files;
    } cases[] = {
        {"one word, most hits first", "copy", {"b.html", "a.html"}},
        {"case does not count", "COPY", {"b.html", "a.html"}},
        {"every word", "copy folder", {"a.html"}},
        {"tags are not text", "table", {}},
        {"entities are read", "a<b", {"b.html"}},
        {"blank query", "  ", {}},
        {"case does not count beyond ASCII", "caf\u00E9 CR\u00C8ME", {"c.html"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> found;
        for (const ManualHit& hit : SearchManual(pages, c.query)) found.push_back(hit.file);
        EXPECT_EQ(found, c.files) << c.what;
    }
}

// The excerpt is the page's own text around the first place, cut at whole characters.
TEST(ManualIndex, ExcerptIsThePagesTextAroundTheFirstPlace) {
    // Two bytes a character before the word: 40 characters are 80 bytes.
    const auto e_acute = [](int n) {
        std::string text;
        for (int i = 0; i < n; ++i) text += "\u00E9";
        return text;
    };
    const std::vector<ManualPage> pages = {{"a.html", "A", e_acute(50) + " Wait(ms) pauses"}};
    const std::vector<ManualHit> hits = SearchManual(pages, "wait(");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].excerpt, "..." + e_acute(39) + " Wait(ms) pauses");
    EXPECT_EQ(hits[0].count, 1);
}

// The real manual: every page the index links is there, and the statements of the
// action language are all explained.
TEST(ManualIndex, ManualCoversTheKit) {
    const std::vector<ManualPage> pages = ReadManual(QUOM_MANUAL);
    EXPECT_GE(pages.size(), 8u);
    for (const char* statement :
         {"NONE()",       "StartPage(", "WaitWav(", "Midi(",    "PauseMidi()", "StopMidi()",
          "Shell(",       "CDEject()",  "PlayCD()", "StopCD()", "NextCD()",    "PrevCD()",
          "Minimize()",   "Beep()",     "Message(", "Copy1(",   "Copy2(",      "CopyDone()",
          "RenameDone()", "Delete(",    "Mkdir(",   "Wait(",    "Exit()"}) {
        EXPECT_FALSE(SearchManual(pages, statement).empty()) << statement;
    }
}

// A plain view's text: blocks on lines of their own, inline markup without a gap,
// tables a row a line, <pre> as written.
TEST(ManualIndex, ReadableTextKeepsTheBlocksApart) {
    const struct {
        const char* html;
        const char* text;
    } cases[] = {
        {"<head><title>T</title></head><h1>Title</h1><p>One <b>bold</b>\n  word.</p>"
         "<p>Two</p>",
         "Title\n\nOne bold word.\n\nTwo\n"},
        {"<ul><li>first</li><li>second <tt>x</tt>y</li></ul>", "\u2022 first\n\u2022 second xy\n"},
        {"<table><tr><th>A</th><th>B</th></tr><tr><td>a</td><td>b &amp; c</td></tr></table>",
         "A\n    B\na\n    b & c\n"},
        {"<pre>Beep();\n  Wait(5);</pre>", "Beep();\n  Wait(5);\n"},
        {"<script>x<y</script>plain", "plain\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadableText(c.html), c.text) << c.html;
}

TEST(ManualIndex, FindWordGivesTheFirstPlaceWithoutCase) {
    EXPECT_EQ(FindWord("a RenameDone() b renamedone", "renamedone"), 2u);
    EXPECT_EQ(FindWord("\u00C9t\u00E9 \u00E9T\u00C9", "\u00E9t\u00E9"), 0u);
    EXPECT_EQ(FindWord("abc", "abcd"), std::string::npos);
}

}  // namespace
}  // namespace quom
