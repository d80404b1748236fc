// Where comp.exe's window starts and where it proposes the file it builds: the editor's
// Test folder when it holds a page, else the documents folder; the file beside the
// folder of pages, or in the documents folder, never in the kit or a folder the person
// cannot write. Regression: an installed kit started in its own temp folder, with the
// package proposed there too, where nobody may write.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "compiler/compile_memory.h"
#include "compiler/start_place.h"
#include "tests/editor/core/test_folders.h"

namespace quom {
namespace {

namespace fs = std::filesystem;

// A kit with its Test folder, a documents folder and the person's own cache folder, all
// in one temporary folder; the cache variable points there while the case runs.
class StartPlaceTest : public ::testing::Test {
  public:
    void SetUp() override {
        fs::create_directories(kit() / "temp");
        fs::create_directories(kit() / "compiler");
        fs::create_directories(documents() / "show");
        fs::create_directories(root_ / "cache");
#ifndef _WIN32
        quom_test::SetEnvironment("XDG_CACHE_HOME", (root_ / "cache").string());
#else
        quom_test::SetEnvironment("LOCALAPPDATA", (root_ / "cache").string());
#endif
    }
    void TearDown() override {
        fs::permissions(kit() / "temp", fs::perms::owner_all, fs::perm_options::add);
#ifndef _WIN32
        quom_test::UnsetEnvironment("XDG_CACHE_HOME");
#endif
    }

    fs::path kit() const {
        return root_ / "kit";
    }
    fs::path documents() const {
        return root_ / "home";
    }
    PersonPlaces Places() const {
        return {kit(), documents(), {}};
    }
    // The Test folder the editor uses when the kit's own cannot be written.
    fs::path OwnTestFolder() const {
        return root_ / "cache" / "quom-kit" / "temp";
    }
    void Page(const fs::path& file) {
        quom_test::WriteBytes(file, "a page\r\n");
    }

    quom_test::TemporaryFolder root_;
};

TEST_F(StartPlaceTest, PagesStartInTheTestFolderWhenItHoldsAPageElseInTheDocuments) {
    EXPECT_EQ(StartPagesFolder(Places()), documents()) << "an empty Test folder";
    quom_test::WriteBytes(kit() / "temp" / "notes.txt", "no page");
    EXPECT_EQ(StartPagesFolder(Places()), documents()) << "a Test folder without a page";
    Page(kit() / "temp" / "firstpag.qmx");
    EXPECT_EQ(StartPagesFolder(Places()), kit() / "temp");
}

TEST_F(StartPlaceTest, OutputIsProposedWhereThePersonFindsAndWritesIt) {
    fs::create_directories(kit() / "samples");
    const struct {
        const char* what;
        fs::path pages;
        const char* extension;
        fs::path proposed;
    } cases[] = {
        {"a folder of the person's: beside it", documents() / "show", ".package",
         documents() / "show.package"},
        {"the kit's Test folder: in the documents, named pages", kit() / "temp", ".exe",
         documents() / "pages.exe"},
        {"a folder inside the kit: in the documents, never in the kit", kit() / "samples", ".html",
         documents() / "samples.html"},
        {"the documents folder itself: in it, as its parent holds every person's home", documents(),
         ".package", documents() / "home.package"},
        {"a folder given with a trailing separator", documents() / "show" / "", ".exe",
         documents() / "show.exe"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProposedOutput(c.pages, c.extension, Places()), c.proposed) << c.what;
}

// Where the kit's Test folder takes no files (an installed kit), the editor tests in
// the person's own folder: pages start there, and the file goes to the documents, not
// beside it in a hidden cache folder; a folder whose parent cannot be written proposes
// the documents folder too.
TEST_F(StartPlaceTest, FoldersThePersonCannotWriteAreLeftForTheirOwnTestFolderAndDocuments) {
#ifndef _WIN32
    if (quom_test::RunningAsRoot()) GTEST_SKIP() << "root writes into any folder: run as a user";
#else
    GTEST_SKIP() << "Windows has no folder closed to writing by its bits";
#endif
    Page(kit() / "temp" / "firstpag.qmx");
    fs::permissions(kit() / "temp", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(StartPagesFolder(Places()), documents()) << "the person's own Test folder is empty";
    Page(OwnTestFolder() / "firstpag.qmx");
    EXPECT_EQ(StartPagesFolder(Places()), OwnTestFolder());
    EXPECT_EQ(ProposedOutput(OwnTestFolder(), ".exe", Places()), documents() / "pages.exe");

    fs::create_directories(root_ / "shared" / "show");
    fs::permissions(root_ / "shared", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(ProposedOutput(root_ / "shared" / "show", ".package", Places()),
              documents() / "show.package");
    fs::permissions(root_ / "shared", fs::perms::owner_all);
}

// What the window starts with: the memory of the last build while its folder is there,
// each remembered value only while it can still be used, else the rule without memory;
// never a file where the person cannot write.
TEST_F(StartPlaceTest, TheWindowStartsWhereItLastBuiltWhileThatCanStillBeUsed) {
    Page(kit() / "temp" / "firstpag.qmx");
    Page(documents() / "show" / "intro.qmx");
    Page(documents() / "show" / "zebra.qmx");
    fs::create_directories(root_ / "out");
    fs::create_directories(root_ / "locked");
    fs::create_directories(root_ / "locked" / "show");
    Page(root_ / "locked" / "show" / "page.qmx");
    const std::set<fs::path> closed{root_ / "locked", root_ / "out" / "closed"};
    fs::create_directories(root_ / "out" / "closed");
    PersonPlaces places = Places();
    places.can_write = [&](const fs::path& folder) { return !closed.contains(folder); };

    const struct {
        const char* what;
        CompileMemory memory;
        StartValues start;
    } cases[] = {
        {"no memory: the Test folder, its file in the documents",
         {},
         {kit() / "temp", "", documents() / "pages.package"}},
        {"a remembered folder, first page and file",
         {documents() / "show", "zebra.qmx", root_ / "out" / "mine.exe"},
         {documents() / "show", "zebra.qmx", root_ / "out" / "mine.package"}},
        {"a remembered folder whose first page and file's folder are gone",
         {documents() / "show", "gone.qmx", root_ / "gone" / "mine.package"},
         {documents() / "show", "", documents() / "show.package"}},
        {"a remembered folder since removed: the rule without memory",
         {documents() / "removed", "intro.qmx", root_ / "out" / "removed.package"},
         {kit() / "temp", "", documents() / "pages.package"}},
        {"a remembered file in a folder since closed to writing",
         {documents() / "show", "intro.qmx", root_ / "out" / "closed" / "show.package"},
         {documents() / "show", "intro.qmx", documents() / "show.package"}},
        {"a folder beside which nobody may write: its file in the documents",
         {root_ / "locked" / "show", "page.qmx", {}},
         {root_ / "locked" / "show", "page.qmx", documents() / "show.package"}},
    };
    for (const auto& c : cases) {
        const StartValues start = StartingValues(c.memory, ".package", places);
        EXPECT_EQ(start.pages, c.start.pages) << c.what;
        EXPECT_EQ(start.first_page, c.start.first_page) << c.what;
        EXPECT_EQ(start.output, c.start.output) << c.what;
    }
}

// The memory is read back as written, with names beyond ASCII; a missing file is no
// memory, and a file of other lines gives only what it holds.
TEST_F(StartPlaceTest, TheMemoryIsReadBackAsWritten) {
    const fs::path file = root_ / "settings" / "quom-kit" / "compiler.txt";
    EXPECT_TRUE(ReadCompileMemory(file).pages.empty()) << "no file yet";
    const CompileMemory memory{documents() / u8"Schau \u00fcber",
                               "s\xc3\xa9"
                               "ance.qmx",
                               root_ / "out" / "show.exe"};
    ASSERT_TRUE(WriteCompileMemory(file, memory));
    const CompileMemory read = ReadCompileMemory(file);
    EXPECT_EQ(read.pages, memory.pages);
    EXPECT_EQ(read.first_page, memory.first_page);
    EXPECT_EQ(read.output, memory.output);

    quom_test::WriteBytes(file, "first-page=a.qmx\r\nsomething else\r\n");
    const CompileMemory partial = ReadCompileMemory(file);
    EXPECT_TRUE(partial.pages.empty());
    EXPECT_EQ(partial.first_page, "a.qmx");
}

}  // namespace
}  // namespace quom
