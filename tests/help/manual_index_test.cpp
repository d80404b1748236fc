// The manual's index and search, which help.exe's windows on every system share.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "help/manual_document.h"
#include "help/manual_index.h"
#include "tests/editor/core/test_folders.h"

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

TEST(ManualIndex, SearchFindsPagesHoldingTheWords) {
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
        {"every word first, then some", "copy folder", {"a.html", "b.html"}},
        {"tags are not text", "table", {}},
        {"no word at all", "zebra", {}},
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

// Regression: "whole show" ranked a page with the two words apart above the page with
// the phrase. The phrase comes first, then every word apart, then some of the words
// (more first); within each, most occurrences first. The excerpt and what the window
// selects are the phrase's place where there is one.
TEST(ManualIndex, SearchRanksThePhraseThenAllWordsThenAny) {
    const std::vector<ManualPage> pages = {
        {"apart.html", "Apart", "the whole page, the whole text and the show"},
        {"one.html", "One", "a show"},
        {"phrase.html", "Phrase", "make a whole show once"},
        {"none.html", "None", "nothing here"},
        {"twice.html", "Twice", "a Whole Show, then a whole show again"},
        {"reversed.html", "Reversed", "show whole"},
    };
    const struct {
        const char* query;
        std::vector<std::string> files;
        HitMatch first_match;
        const char* first_found;
    } cases[] = {
        {"whole show",
         {"twice.html", "phrase.html", "apart.html", "reversed.html", "one.html"},
         HitMatch::Phrase,
         "whole show"},
        {"WHOLE   Show",
         {"twice.html", "phrase.html", "apart.html", "reversed.html", "one.html"},
         HitMatch::Phrase,
         "WHOLE Show"},
        {"show whole page",
         {"apart.html", "twice.html", "phrase.html", "reversed.html", "one.html"},
         HitMatch::AllWords,
         "show"},
        {"zebra show",
         {"twice.html", "apart.html", "one.html", "phrase.html", "reversed.html"},
         HitMatch::SomeWords,
         "show"},
    };
    for (const auto& c : cases) {
        const std::vector<ManualHit> hits = SearchManual(pages, c.query);
        std::vector<std::string> found;
        for (const ManualHit& hit : hits) found.push_back(hit.file);
        EXPECT_EQ(found, c.files) << c.query;
        ASSERT_FALSE(hits.empty()) << c.query;
        EXPECT_EQ(hits[0].match, c.first_match) << c.query;
        EXPECT_EQ(hits[0].found, c.first_found) << c.query;
    }
    const ManualHit phrase = SearchManual(pages, "whole show")[1];
    EXPECT_EQ(phrase.excerpt, "make a whole show once");
    EXPECT_EQ(phrase.count, 1);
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

// Each system reads its own text where the manual tells them apart, and the other's
// is left out with everything inside it. Regression: Help on Windows told a Windows
// person to start the editor with "quom" and named the Linux cache folder.
TEST(ManualIndex, EachSystemReadsItsOwnText) {
    const struct {
        const char* html;
        const char* linux_text;
        const char* windows_text;
    } cases[] = {
        {"<p>Start <span class=\"linux\">quom</span><span class=\"windows\">quom.exe</span>.</p>",
         "<p>Start <span class=\"linux\">quom</span>.</p>",
         "<p>Start <span class=\"windows\">quom.exe</span>.</p>"},
        {"<ul><li class='windows'>a <li>b</li></li><li>c</li></ul>", "<ul><li>c</li></ul>",
         "<ul><li class='windows'>a <li>b</li></li><li>c</li></ul>"},
        {"<p class=\"linux\">cut off", "<p class=\"linux\">cut off", ""},
        {"<p class=\"other\">kept</p>", "<p class=\"other\">kept</p>",
         "<p class=\"other\">kept</p>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ForSystem(c.html, ManualSystem::Linux), c.linux_text) << c.html;
        EXPECT_EQ(ForSystem(c.html, ManualSystem::Windows), c.windows_text) << c.html;
    }
    const auto page = [](ManualSystem system, const std::string& file) {
        for (const ManualPage& read : ReadManual(QUOM_MANUAL, system))
            if (read.file == file) return read.text;
        return std::string();
    };
    EXPECT_NE(page(ManualSystem::Linux, "test.html").find("~/.cache/quom-kit/temp"),
              std::string::npos);
    EXPECT_EQ(page(ManualSystem::Windows, "test.html").find("~/.cache"), std::string::npos);
    EXPECT_NE(page(ManualSystem::Windows, "test.html").find("%LOCALAPPDATA%\\quom-kit\\temp"),
              std::string::npos);
    EXPECT_NE(page(ManualSystem::Windows, "index.html").find("its entry in the Start menu"),
              std::string::npos);
}

TEST(ManualIndex, FindWordGivesTheFirstPlaceWithoutCase) {
    EXPECT_EQ(FindWord("a RenameDone() b renamedone", "renamedone"), 2u);
    EXPECT_EQ(FindWord("\u00C9t\u00E9 \u00E9T\u00C9", "\u00E9t\u00E9"), 0u);
    EXPECT_EQ(FindWord("abc", "abcd"), std::string::npos);
}

}  // namespace
}  // namespace quom
