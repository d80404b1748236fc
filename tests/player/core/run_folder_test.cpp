// The folder of a package's run in the temporary folder: the player removes the folder
// its package's stub made for this run, and nothing else, whatever stands in the
// temporary folder or inside the run's folder. Natively, in a temporary folder of the
// test's own.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "editor/page/player_interface.h"
#include "player/core/run_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(PlayerArguments, OptionAndPage) {
    struct Case {
        std::vector<std::string> words;
        const char* page;
        const char* folder;
        const char* error;  // a part of it; empty: sound
        bool full_screen = false;
    };
    const Case cases[] = {
        {{}, "", "", ""},
        {{"intro.qmx"}, "intro.qmx", "", ""},
        {{"intro.qmx", "more"}, "intro.qmx", "", ""},
        {{"--temporary-folder", "/tmp/tovo-abc123/"}, "", "/tmp/tovo-abc123/", ""},
        {{"--temporary-folder", "/tmp/tovo-abc123/", "a.qmx"}, "a.qmx", "/tmp/tovo-abc123/", ""},
        {{"a.qmx", "--temporary-folder", "/t/"}, "a.qmx", "/t/", ""},
        {{"--full-screen", "a.qmx"}, "a.qmx", "", "", true},
        {{"a.qmx", "--full-screen", "--temporary-folder", "/t/"}, "a.qmx", "/t/", "", true},
        {{"--temporary-folder"}, "", "", "needs a folder"},
        {{"--temporary-folder", ""}, "", "", "needs a folder"},
    };
    for (const Case& c : cases) {
        const quom::PlayerArguments read = quom::ReadPlayerArguments(c.words);
        SCOPED_TRACE(::testing::PrintToString(c.words));
        if (*c.error != '\0') {
            EXPECT_NE(read.error.find(c.error), std::string::npos) << read.error;
            continue;
        }
        EXPECT_EQ(read.error, "");
        EXPECT_EQ(read.page, c.page);
        EXPECT_EQ(read.temporary_folder, c.folder);
        EXPECT_EQ(read.full_screen, c.full_screen);
    }
}

TEST(RunFolderPath, OnlyTheStubsFolderNames) {
    struct Case {
        const char* folder;
        const char* parent;  // empty: no run folder
        const char* name;
    };
    const Case cases[] = {
        {"/tmp/tovo-abc123/", "/tmp", "tovo-abc123"},
        {"/tmp/tovo-AbC9z0", "/tmp", "tovo-AbC9z0"},
        {"/var/tmp//tovo-abc123//", "/var/tmp/", "tovo-abc123"},
        {"/tovo-abc123/", "/", "tovo-abc123"},
        {"tmp/tovo-abc123/", "", ""},  // relative
        {"/tmp/", "", ""},             // the temporary folder itself
        {"/tmp/tovo-abc12/", "", ""},
        {"/tmp/tovo-abc1234/", "", ""},
        {"/tmp/tovo-abc.23/", "", ""},
        {"/tmp/tovo-abc123/..", "", ""},
        {"/tmp/tovo-abc123/.", "", ""},
        {"/home/me/kit/", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const quom::RunFolderPath split = quom::SplitRunFolderPath(c.folder);
        EXPECT_EQ(split.parent, c.parent) << c.folder;
        EXPECT_EQ(split.name, c.name) << c.folder;
    }
}

class RunFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "run-folder-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        base_ = pattern;
        root_ = base_ / "tmp";
        outside_ = base_ / "outside";
        fs::create_directories(root_);
        fs::create_directories(outside_);
        Write(outside_ / "keep.txt");
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(base_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(base_, ignored);
    }

    static void Write(const fs::path& file) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "data";
    }
    // A run folder as a stub leaves it: files, a folder, a link leading out of it.
    fs::path MakeRun(const std::string& name) {
        const fs::path run = root_ / name;
        Write(run / "run.exe");
        Write(run / "quom-runtime" / "lib" / "libQt6Core.so.6");
        fs::create_directory_symlink(outside_, run / "outside-link");
        fs::create_symlink(outside_ / "keep.txt", run / "keep-link");
        return run;
    }
    // The run's marker locked by someone else (another player), while the result lives.
    int HoldMarker(const fs::path& run) {
        const int fd =
            ::open((run / quom::kRunMarkerName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        return fd;
    }
    // A folder last changed longer ago than the sweep waits for a folder without a marker.
    static void MakeOld(const fs::path& folder) {
        const auto age = std::chrono::duration_cast<std::chrono::seconds>(quom::kAbandonedAfter);
        const struct timespec then = {::time(nullptr) - age.count() - 3600, 0};
        const struct timespec times[2] = {then, then};
        ASSERT_EQ(::utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
    }
    // A process working in folder (its current folder there, as a player's or a stub's
    // program's is) until the result is closed.
    struct Worker {
        pid_t pid = -1;
        int go_on = -1;
        void End() {
            ::close(go_on);
            ::waitpid(pid, nullptr, 0);
        }
    };
    static Worker StartWorkerIn(const fs::path& folder) {
        int go_on[2], ready[2];
        EXPECT_EQ(::pipe(go_on), 0);
        EXPECT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(go_on[1]);
            char byte = ::chdir(folder.c_str()) == 0 ? 1 : 0;
            [[maybe_unused]] ssize_t n = ::write(ready[1], &byte, 1);
            n = ::read(go_on[0], &byte, 1);
            ::_exit(0);
        }
        ::close(go_on[0]);
        ::close(ready[1]);
        char byte = 0;
        EXPECT_EQ(::read(ready[0], &byte, 1), 1);
        EXPECT_EQ(byte, 1);
        ::close(ready[0]);
        return {pid, go_on[1]};
    }
    void ExpectOutsideIntact() {
        EXPECT_TRUE(fs::is_regular_file(outside_ / "keep.txt"));
        EXPECT_TRUE(fs::is_directory(outside_));
    }

    fs::path base_, root_, outside_;
};

TEST_F(RunFolderTest, TheClaimedFolderGoesAtTheEndAndNothingItLinksTo) {
    const fs::path run = MakeRun("tovo-abc123");
    // A folder that came out read-only is emptied all the same.
    Write(run / "locked" / "inside.txt");
    fs::permissions(run / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    quom::RunFolder folder;
    // Named as the stub names it: the temporary folder with a trailing separator.
    ASSERT_TRUE(folder.Claim(root_, root_.string() + "//tovo-abc123/"));
    EXPECT_TRUE(fs::is_regular_file(run / quom::kRunMarkerName));
    EXPECT_TRUE(folder.End());
    EXPECT_FALSE(fs::exists(fs::symlink_status(run)));
    EXPECT_TRUE(fs::is_empty(root_));
    ExpectOutsideIntact();
}

TEST_F(RunFolderTest, FoldersThatAreNotThisRunsAreNeitherClaimedNorRemoved) {
    MakeRun("tovo-abc123");
    fs::create_directory_symlink(root_ / "tovo-abc123", root_ / "tovo-link12");
    fs::create_directory_symlink(outside_, root_ / "tovo-out123");
    MakeRun("tovo-same12");
    fs::create_directories(root_ / "deeper" / "tovo-same12");
    fs::create_directories(root_ / "chosen");
    Write(root_ / "tovo-file12");
    const int held = HoldMarker(root_ / "tovo-abc123");
    struct Case {
        const char* label;
        std::string folder;
    };
    const Case cases[] = {
        {"a link in the run folder's place", (root_ / "tovo-link12").string()},
        {"a link to a folder outside", (root_ / "tovo-out123").string()},
        {"a run folder below another folder, one of its name in the temporary folder",
         (root_ / "deeper" / "tovo-same12").string()},
        {"a folder the user chose (--target)", (root_ / "chosen").string()},
        {"a file", (root_ / "tovo-file12").string()},
        {"a folder that does not exist", (root_ / "tovo-gone12").string()},
        {"the folder outside", outside_.string()},
        {"a run folder another player holds", (root_ / "tovo-abc123").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        quom::RunFolder folder;
        EXPECT_FALSE(folder.Claim(root_, c.folder));
        EXPECT_FALSE(folder.End());
    }
    ::close(held);
    for (const char* name : {"tovo-abc123", "tovo-link12", "tovo-out123", "tovo-same12", "deeper",
                             "chosen", "tovo-file12"})
        EXPECT_TRUE(fs::exists(fs::symlink_status(root_ / name))) << name;
    for (const char* name : {"tovo-abc123", "tovo-same12"})
        EXPECT_TRUE(fs::is_regular_file(root_ / name / "run.exe")) << name;
    ExpectOutsideIntact();
}

TEST_F(RunFolderTest, AnotherUsersFolderIsNeitherClaimedNorSwept) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
    const fs::path run = MakeRun("tovo-abc123");
    Write(run / quom::kRunMarkerName);
    ASSERT_EQ(::chown(run.c_str(), 65534, 65534), 0);
    // Nor one without a marker, however old.
    const fs::path abandoned = MakeRun("tovo-old123");
    MakeOld(abandoned);
    ASSERT_EQ(::chown(abandoned.c_str(), 12345, 12345), 0);
    quom::RunFolder folder;
    EXPECT_FALSE(folder.Claim(root_, run.string()));
    EXPECT_EQ(quom::SweepStaleRunFolders(root_), 0);
    EXPECT_TRUE(fs::is_regular_file(run / "run.exe"));
    EXPECT_TRUE(fs::is_regular_file(abandoned / "run.exe"));
}

// A folder put in the claimed folder's place while the player ran is not the run's.
TEST_F(RunFolderTest, AFolderSwappedInDuringTheRunStays) {
    const fs::path run = MakeRun("tovo-abc123");
    quom::RunFolder folder;
    ASSERT_TRUE(folder.Claim(root_, run.string()));
    fs::rename(run, root_ / "moved");
    Write(run / "someone-elses.txt");
    EXPECT_FALSE(folder.End());
    EXPECT_TRUE(fs::is_regular_file(run / "someone-elses.txt"));
    EXPECT_TRUE(fs::is_regular_file(root_ / "moved" / "run.exe"));
}

// Programs the player started inherit the marker's lock: their folder stays while they
// run, and the next run's sweep removes it once they have ended.
TEST_F(RunFolderTest, AProgramThePlayerStartedKeepsTheFolderUntilItEnds) {
    const fs::path run = MakeRun("tovo-abc123");
    quom::RunFolder folder;
    ASSERT_TRUE(folder.Claim(root_, run.string()));
    int go_on[2];
    ASSERT_EQ(::pipe(go_on), 0);
    const pid_t program = ::fork();
    if (program == 0) {
        ::close(go_on[1]);
        char byte;
        [[maybe_unused]] const ssize_t n = ::read(go_on[0], &byte, 1);
        ::_exit(0);
    }
    ::close(go_on[0]);
    EXPECT_FALSE(folder.End());
    EXPECT_TRUE(fs::is_regular_file(run / "run.exe"));
    EXPECT_EQ(quom::SweepStaleRunFolders(root_), 0);
    ::close(go_on[1]);
    ::waitpid(program, nullptr, 0);
    EXPECT_EQ(quom::SweepStaleRunFolders(root_), 1);
    EXPECT_FALSE(fs::exists(fs::symlink_status(run)));
    ExpectOutsideIntact();
}

TEST_F(RunFolderTest, TheSweepRemovesOnlyRunFoldersNobodyHolds) {
    // A player that was killed: its marker is there and unlocked.
    const fs::path stale = MakeRun("tovo-stale1");
    Write(stale / quom::kRunMarkerName);
    // A player running: its marker is locked.
    const fs::path running = MakeRun("tovo-runs12");
    const int held = HoldMarker(running);
    // A stub still extracting, or a player not yet started: no marker.
    const fs::path extracting = MakeRun("tovo-new123");
    // Not the stub's names or folders, markers or not.
    Write(root_ / "other" / quom::kRunMarkerName);
    Write(outside_ / "tovo-out123" / quom::kRunMarkerName);
    fs::create_directory_symlink(outside_ / "tovo-out123", root_ / "tovo-out123");
    // A marker that is a pipe must not hold the sweep up, nor one that is a link.
    fs::create_directories(root_ / "tovo-pipe12");
    ASSERT_EQ(::mkfifo((root_ / "tovo-pipe12" / quom::kRunMarkerName).c_str(), 0600), 0);
    fs::create_directories(root_ / "tovo-link12");
    fs::create_symlink(outside_ / "keep.txt", root_ / "tovo-link12" / quom::kRunMarkerName);

    // Regression: a run ended before its player claimed the folder (no display, Ctrl-C
    // during the extraction) left one without a marker, which no sweep ever took. Once
    // old and unused it goes; a process working in it keeps it.
    const fs::path abandoned = MakeRun("tovo-old123");
    MakeOld(abandoned);
    const fs::path in_use = MakeRun("tovo-use123");
    MakeOld(in_use);
    Worker worker = StartWorkerIn(in_use);
    fs::create_directories(outside_ / "tovo-old456");
    MakeOld(outside_ / "tovo-old456");
    fs::create_directory_symlink(outside_ / "tovo-old456", root_ / "tovo-old456");

    EXPECT_EQ(quom::SweepStaleRunFolders(root_), 2);
    EXPECT_FALSE(fs::exists(fs::symlink_status(stale)));
    EXPECT_FALSE(fs::exists(fs::symlink_status(abandoned)));
    for (const fs::path& kept :
         {running, extracting, in_use, root_ / "other", root_ / "tovo-out123",
          root_ / "tovo-pipe12", root_ / "tovo-link12", root_ / "tovo-old456"})
        EXPECT_TRUE(fs::exists(fs::symlink_status(kept))) << kept;
    EXPECT_TRUE(fs::is_regular_file(running / "run.exe"));
    EXPECT_TRUE(fs::is_regular_file(in_use / "run.exe"));
    EXPECT_TRUE(fs::is_regular_file(outside_ / "tovo-out123" / quom::kRunMarkerName));
    EXPECT_TRUE(fs::is_directory(outside_ / "tovo-old456"));
    ExpectOutsideIntact();
    ::close(held);
    worker.End();
    EXPECT_EQ(quom::SweepStaleRunFolders(root_), 2);
    EXPECT_FALSE(fs::exists(fs::symlink_status(running)));
    EXPECT_FALSE(fs::exists(fs::symlink_status(in_use)));
    EXPECT_TRUE(fs::exists(fs::symlink_status(extracting)));
}

// The sweep of another player leaves the folder of a running player alone, and the
// player's own claim keeps its folder out of its own sweep.
TEST_F(RunFolderTest, AClaimedFolderIsNeverSwept) {
    const fs::path run = MakeRun("tovo-abc123");
    Write(run / quom::kRunMarkerName);  // an earlier marker nobody holds is taken over
    quom::RunFolder folder;
    ASSERT_TRUE(folder.Claim(root_, run.string()));
    EXPECT_EQ(quom::SweepStaleRunFolders(root_), 0);
    EXPECT_TRUE(fs::is_regular_file(run / "run.exe"));
    EXPECT_TRUE(folder.End());
}

}  // namespace
