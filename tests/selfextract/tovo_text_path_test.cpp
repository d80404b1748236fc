// Path and text routines of the stub.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "selfextract/SFXgbls.h"
#include "selfextract/SFXmisc.h"
#include "tests/selfextract/path_parts.h"

namespace {

TEST(PathRoutines, FolderAndNameOfPath) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
    };
    // A lone root "/" is kept as the folder. Only the last separator is dropped, so "a//b" gives
    // "a/". A trailing separator leaves an empty name.
    const Case cases[] = {
        {"/tmp/x", "/tmp", "x"}, {"/x", "/", "x"},    {"a/b/c.txt", "a/b", "c.txt"},
        {"bare", "", "bare"},    {"dir/", "dir", ""}, {"/", "/", ""},
        {"a//b", "a/", "b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Folder(c.path), c.folder) << c.path;
        EXPECT_EQ(Name(c.path), c.name) << c.path;
    }
}

TEST(PathRoutines, NameOfPathKeepsAtMost255Characters) {
    // A 300-character name comes back cut to its first 255 characters.
    std::string path = "/d/" + std::string(300, 'n');
    EXPECT_EQ(Name(path.c_str()), std::string(255, 'n'));
}

TEST(PathRoutines, EntryNamesThatStayInsideTheFolder) {
    struct Case {
        const char* name;
        bool safe;
    };
    // Only whole ".." components are refused, so "a..b" and "..a/b.." pass. Empty names, absolute
    // paths and any colon are refused. After normalising, a backslash counts as a separator.
    const Case cases[] = {
        {"a.txt", true},
        {"dir/sub/f", true},
        {"dir/", true},
        {"./a", true},
        {"a..b", true},
        {"..a/b..", true},
        {"", false},
        {"/etc/passwd", false},
        {"../x", false},
        {"a/../../x", false},
        {"a/..", false},
        {"..", false},
        {"C:x", false},
        {"c:/x", false},
        {"a:b", false},
        {"\\\\server\\share", false},
        {"a\\..\\..\\x", false},
        {"\\x", false},
    };
    for (const Case& c : cases) {
        char name[kTextSize];
        CopyText(name, c.name, sizeof name);
        NormaliseEntryName(name);
        EXPECT_EQ(IsSafeEntryName(name), c.safe) << c.name;
    }
}

class ScratchFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place with the new folder's suffix, so the
        // pattern must be a writable array.
        char pattern[] = "/tmp/tovo-unit-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
    }
    void TearDown() override {
        // Removes the whole scratch tree after each test, including whatever a failed test left
        // behind.
        std::string command = "rm -rf '" + root_ + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    std::string root_;
};

TEST_F(ScratchFolder, CreateFolderChainMakesEveryMissingFolder) {
    const std::string deep = root_ + "/a/b/c/";
    // One call makes a, b and c. PathExists then accepts the folder with and without its trailing
    // separator.
    CreateFolderChain(deep.c_str());
    EXPECT_TRUE(PathExists((root_ + "/a/b/c/").c_str()));
    EXPECT_TRUE(PathExists((root_ + "/a/b/c").c_str()));
    EXPECT_FALSE(PathExists((root_ + "/a/b/c/d").c_str()));
}

TEST_F(ScratchFolder, PathEndingInSeparatorMustBeAFolder) {
    const std::string file = root_ + "/f";
    FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(PathExists(file.c_str()));
    // A trailing separator after a plain file's path makes PathExists false.
    EXPECT_FALSE(PathExists((file + "/").c_str()));
}

// The file time comes from timegm and localtime_r, not mktime: the two must agree in
// zones east and west of UTC, in summer and winter, on either side of a change of
// daylight saving time (also one of 30 minutes) and for a day past the month's end.
TEST_F(ScratchFolder, FileTimesAreTheLocalTimesMktimeGives) {
    // These zones lie east and west of UTC. One has no daylight saving, and one shifts by 30
    // minutes.
    const char* zones[] = {"UTC0", "CET-1CEST,M3.5.0,M10.5.0/3", "EST5EDT,M3.2.0,M11.1.0",
                           "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0/2"};
    // The first and last times are the ends of the DOS range, from 1980 to 2107 with even seconds.
    // February 31 rolls over as mktime does, and several times sit just around a daylight saving
    // change.
    const os::LocalTime times[] = {
        {1980, 1, 1, 0, 0, 0},     {2001, 1, 3, 10, 0, 0},  {2001, 7, 3, 10, 0, 0},
        {2020, 2, 29, 23, 59, 58}, {2021, 2, 31, 12, 0, 0}, {2021, 3, 28, 1, 59, 58},
        {2021, 3, 28, 3, 0, 0},    {2021, 10, 31, 3, 0, 0}, {2021, 3, 14, 3, 0, 0},
        {2021, 11, 7, 2, 0, 0},    {2021, 10, 3, 2, 30, 0}, {2021, 4, 4, 2, 0, 0},
        {2107, 12, 31, 23, 59, 58}};
    const char* saved = std::getenv("TZ");
    // The value is copied because a later setenv may invalidate the pointer getenv returned.
    const std::string before = saved != nullptr ? saved : "";
    const std::string path = root_ + "/t";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    for (const char* zone : zones) {
        ::setenv("TZ", zone, 1);
        ::tzset();
        for (const os::LocalTime& t : times) {
            struct tm local = {};
            local.tm_year = t.year - 1900;
            local.tm_mon = t.month - 1;
            local.tm_mday = t.day;
            local.tm_hour = t.hour;
            local.tm_min = t.minute;
            local.tm_sec = t.second;
            // -1 lets mktime decide whether daylight saving applies. SetLastWriteTime must reach
            // that same answer.
            local.tm_isdst = -1;
            const time_t expected = ::mktime(&local);
            ASSERT_TRUE(os::SetLastWriteTime(fd, t));
            struct stat st;
            ASSERT_EQ(::fstat(fd, &st), 0);
            EXPECT_EQ(st.st_mtime, expected) << zone << " " << t.year << "-" << t.month << "-"
                                             << t.day << " " << t.hour << ":" << t.minute;
        }
    }
    ::close(fd);
    // Puts TZ back, or removes it, and calls tzset again so later tests see the zone they started
    // with.
    if (saved != nullptr)
        ::setenv("TZ", before.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

TEST_F(ScratchFolder, LinksBelowTheBaseAreFound) {
    ASSERT_EQ(mkdir((root_ + "/real").c_str(), 0777), 0);
    ASSERT_EQ(symlink((root_ + "/real").c_str(), (root_ + "/link").c_str()), 0);
    const char* inside = "real/x/y";
    const char* through = "link/x/y";
    // The count limits the check to that many leading characters, here "real/x" and "link/x", so
    // only the second name passes through a link.
    EXPECT_FALSE(HasLinkBelow(root_.c_str(), inside, 6));
    EXPECT_TRUE(HasLinkBelow(root_.c_str(), through, 6));
    EXPECT_TRUE(HasLinkBelow(root_.c_str(), "link", 4));
    EXPECT_FALSE(HasLinkBelow(root_.c_str(), "link", 0));  // the entry itself is replaced
}

TEST(TextRoutines, ReplaceAllDoesNotSearchItsReplacement) {
    // Regression: a folder whose own name holds the placeholder made the replacement
    // repeat without end.
    char text[kTextSize] = "><run.exe|><data";
    // The search resumes after each inserted text, so the "><" inside "/x><y/" is never replaced
    // again.
    EXPECT_TRUE(ReplaceAll(text, sizeof text, "><", "/x><y/"));
    EXPECT_STREQ(text, "/x><y/run.exe|/x><y/data");
}

TEST(TextRoutines, ReplaceAllStopsAtTheBufferSize) {
    char text[16] = "><><><";
    // In 16 bytes, the first replacement gives 10 characters and the second gives 14. The third
    // would need 18 plus the terminator, so it fails and the two finished replacements stay.
    EXPECT_FALSE(ReplaceAll(text, sizeof text, "><", "abcdef"));
    EXPECT_STREQ(text, "abcdefabcdef");
}

TEST(TextRoutines, CommandWords) {
    struct Case {
        const char* line;
        std::vector<std::string> words;
    };
    // Blanks and tabs separate words. Double quotes group text even inside a word. A backslash
    // before a quote yields a literal quote, and any other backslash stays.
    const Case cases[] = {
        {"", {}},
        {"  a  b\tc ", {"a", "b", "c"}},
        {"\"two words\" x", {"two words", "x"}},
        {"say\\\"hi\\\" a\"b c\"d", {"say\"hi\"", "ab cd"}},
        {"path\\to\\file", {"path\\to\\file"}},
    };
    for (const Case& c : cases) {
        char storage[256];
        char* words[8];
        const int n = SplitCommandWords(c.line, storage, sizeof storage, words, 8);
        ASSERT_EQ(n, static_cast<int>(c.words.size())) << c.line;
        for (int i = 0; i < n; ++i) EXPECT_EQ(words[i], c.words[i]) << c.line;
        // The word list ends with a null pointer after the last word.
        EXPECT_EQ(words[n], nullptr);
    }
}

TEST(TextRoutines, CommandWordsWithThePlaceholderPutInAfterSplitting) {
    struct Case {
        const char* line;
        std::vector<std::string> words;
    };
    // The placeholder is put in after splitting, so the blank and quotes of the replacement
    // neither split words nor act as quotes. "<>" and ">" stay as written.
    const Case cases[] = {
        {"><a.txt", {"/my \"kit\"/a.txt"}},
        {"x ><b \"><c d\"", {"x", "/my \"kit\"/b", "/my \"kit\"/c d"}},
        {"<> >", {"<>", ">"}},
    };
    for (const Case& c : cases) {
        char storage[256];
        char* words[8];
        const int n = SplitCommandWords(c.line, storage, sizeof storage, words, 8, "/my \"kit\"/");
        ASSERT_EQ(n, static_cast<int>(c.words.size())) << c.line;
        for (int i = 0; i < n; ++i) EXPECT_EQ(words[i], c.words[i]) << c.line;
    }
}

TEST(TextRoutines, CommandWordsStayInsideTheirStorage) {
    char storage[8];
    char* words[4];
    // Of four slots, one is kept for the closing null, so at most three words fit, and every word
    // pointer stays inside the 8 bytes of storage.
    const int n = SplitCommandWords("abcdefghijk lmn opq rst", storage, sizeof storage, words, 4);
    EXPECT_LE(n, 3);
    for (int i = 0; i < n; ++i) EXPECT_LT(words[i], storage + sizeof storage);
}

TEST(TextRoutines, DosTimes) {
    os::LocalTime t;
    // 2020-05-06 10:00:58.
    ASSERT_TRUE(DosTimeToLocal((40 << 9) | (5 << 5) | 6, (10 << 11) | 29, &t));
    EXPECT_EQ(t.year, 2020);
    EXPECT_EQ(t.month, 5);
    EXPECT_EQ(t.day, 6);
    EXPECT_EQ(t.hour, 10);
    EXPECT_EQ(t.minute, 0);
    EXPECT_EQ(t.second, 58);
    EXPECT_FALSE(DosTimeToLocal(0, 0, &t));                    // month 0
    EXPECT_FALSE(DosTimeToLocal((13 << 5) | 1, 0, &t));        // month 13
    EXPECT_FALSE(DosTimeToLocal((1 << 5) | 1, 24 << 11, &t));  // hour 24
    EXPECT_FALSE(DosTimeToLocal((1 << 5) | 1, 60 << 5, &t));   // minute 60
}

}  // namespace
