// The setup's core on real folders. Each install is checked against the whole of the
// home folder before and after: what an install refuses or fails leaves it as it was,
// and an uninstall brings it back to how it was before the install.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "setup/places.h"
#include "setup/setup_core.h"

namespace fs = std::filesystem;
using namespace quom::setup;

namespace {

constexpr uid_t kOtherUser = 12345;

void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Everything below root: each name with its kind and a file's text or a link's target.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
    std::map<std::string, std::string> all;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::end(it); ++it) {
        const std::string name = it->path().lexically_relative(root).string();
        if (it->is_symlink()) {
            all[name] = "link " + fs::read_symlink(it->path()).string();
        } else if (it->is_directory()) {
            all[name] = "folder";
        } else {
            all[name] = "file " + ReadFile(it->path());
        }
    }
    return all;
}

class SetupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/quom-setup-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        home_ = root_ / "home";
        kit_ = root_ / "kit";
        fs::create_directories(home_);
        MakeKit(
            {{"quom", "editor"}, {"compiler/comp.exe", "compiler"}, {"help/index.html", "manual"}});
        places_.home = home_;
        places_.target = home_ / ".local/share/quom-kit";
        places_.bin = home_ / ".local/bin";
        places_.applications = home_ / ".local/share/applications";
        places_.documents = home_ / "Documents";
    }
    void TearDown() override {
        ::umount2(root_.c_str(), MNT_DETACH);
        fs::remove_all(root_);
    }

    void MakeKit(const std::map<std::string, std::string>& files) {
        fs::remove_all(kit_);
        std::string list = "temp/\n";
        for (const auto& [name, text] : files) {
            WriteFile(kit_ / name, text);
            list += name + "\n";
        }
        fs::permissions(kit_ / "quom", fs::perms::owner_all, fs::perm_options::add);
        WriteFile(kit_ / kKitFiles, list);
    }

    Plan MakePlan(const fs::path& target) {
        Plan plan;
        EXPECT_EQ(quom::setup::MakePlan(places_, kit_, target, &plan), "");
        return plan;
    }
    Plan MakePlan() { return MakePlan(places_.target); }

    fs::path root_, home_, kit_;
    Places places_;
};

TEST_F(SetupTest, FreshInstallPlacesEveryFileAndListsExactlyWhatItWrote) {
    const auto before = Snapshot(home_);
    const Result result = Install(MakePlan(), false);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_NE(result.message.find("installed"), std::string::npos);
    const fs::path kit = places_.target;
    EXPECT_EQ(ReadFile(kit / "quom"), "editor");
    EXPECT_EQ(ReadFile(kit / "compiler/comp.exe"), "compiler");
    EXPECT_EQ(ReadFile(kit / "help/index.html"), "manual");
    EXPECT_TRUE(fs::is_directory(kit / "temp"));
    EXPECT_NE(fs::status(kit / "quom").permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_EQ(fs::status(kit / "help/index.html").permissions() & fs::perms::owner_exec,
              fs::perms::none);
    // The commands start the kit's programs; the entries start the editor in the
    // documents folder.
    EXPECT_NE(ReadFile(places_.bin / "quom").find("exec '" + (kit / "quom").string() + "'"),
              std::string::npos);
    EXPECT_NE(ReadFile(places_.bin / "quom-kit-uninstall").find("--uninstall"), std::string::npos);
    const std::string entry = ReadFile(places_.applications / "quom-kit-editor.desktop");
    EXPECT_NE(entry.find("Exec=\"" + (kit / "quom").string() + "\""), std::string::npos);
    EXPECT_NE(entry.find("Path=" + places_.documents.string() + "\n"), std::string::npos);
    // Every file the install left is in its list, and nothing else is: no temporary
    // file stays beside the ones moved into place.
    const std::string list = ReadFile(kit / kInstallList);
    for (const auto& [name, what] : Snapshot(home_)) {
        if (before.count(name) || name == ".local/share/quom-kit/install-list.txt") continue;
        const std::string kind = what == "folder" ? "folder " : "file ";
        EXPECT_NE(list.find(kind + (home_ / name).string() + "\n"), std::string::npos) << name;
    }
}

// The installed files keep their times: comp.exe packs the kit's runtime with them, and
// packages made by the installed kit would else differ from the build's in every entry.
TEST_F(SetupTest, InstalledFilesKeepTheirTimes) {
    const auto old_time = fs::last_write_time(kit_ / "compiler/comp.exe") - std::chrono::hours(800);
    fs::last_write_time(kit_ / "compiler/comp.exe", old_time);
    const Result result = Install(MakePlan(), false);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(fs::last_write_time(places_.target / "compiler/comp.exe"), old_time);
}

TEST_F(SetupTest, EarlierInstallIsReplacedOnlyWhenAgreed) {
    ASSERT_TRUE(Install(MakePlan(), false).ok);
    WriteFile(places_.target / "temp/mine.qmx", "the person's page");
    const auto first = Snapshot(home_);
    // Asked and not agreed: nothing changes.
    EXPECT_TRUE(Inspect(MakePlan()).earlier);
    const Result refused = Install(MakePlan(), false);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(Snapshot(home_), first);
    // A newer kit: a file changed, one gone, one new.
    MakeKit({{"quom", "editor 2"}, {"compiler/comp.exe", "compiler"}, {"run.exe", "player"}});
    const Result replaced = Install(MakePlan(), true);
    ASSERT_TRUE(replaced.ok) << replaced.message;
    EXPECT_EQ(ReadFile(places_.target / "quom"), "editor 2");
    EXPECT_EQ(ReadFile(places_.target / "run.exe"), "player");
    EXPECT_FALSE(fs::exists(places_.target / "help/index.html"));
    EXPECT_EQ(ReadFile(places_.target / "temp/mine.qmx"), "the person's page");
    // The second install's list still names the folders the first one made.
    ASSERT_TRUE(Uninstall(places_.target, home_).ok);
    EXPECT_EQ(Snapshot(home_),
              (std::map<std::string, std::string>{
                  {".local", "folder"},
                  {".local/share", "folder"},
                  {".local/share/quom-kit", "folder"},
                  {".local/share/quom-kit/temp", "folder"},
                  {".local/share/quom-kit/temp/mine.qmx", "file the person's page"}}));
}

// Folders in the way that the setup must not write into or through, and files of the
// person's it must not overwrite.
TEST_F(SetupTest, HostileFoldersAndFilesInTheWayAreRefusedAndNothingIsWritten) {
    const bool root = ::geteuid() == 0;
    const fs::path elsewhere = root_ / "elsewhere";
    const struct {
        const char* name;
        bool needs_root;
        std::function<void()> prepare;
        const char* why;
    } cases[] = {
        {"a link at the target", false,
         [&] {
             fs::create_directories(places_.target.parent_path());
             fs::create_directory_symlink(elsewhere, places_.target);
         },
         "is a link"},
        {"a link on the way", false,
         [&] { fs::create_directory_symlink(elsewhere, home_ / ".local"); }, "is a link"},
        {"another user's folder at the target", true,
         [&] {
             fs::create_directories(places_.target);
             ASSERT_EQ(::chown(places_.target.c_str(), kOtherUser, kOtherUser), 0);
             fs::permissions(places_.target, fs::perms::all);
         },
         "belongs to another user"},
        {"another user's folder on the way", true,
         [&] {
             fs::create_directories(home_ / ".local");
             ASSERT_EQ(::chown((home_ / ".local").c_str(), kOtherUser, kOtherUser), 0);
             fs::permissions(home_ / ".local", fs::perms::all);
         },
         "belongs to another user"},
        {"a file at the target", false,
         [&] { WriteFile(places_.target, "a file of the person's"); }, "is not a folder"},
        {"a folder of the person's at the target", false,
         [&] { WriteFile(places_.target / "notes.txt", "notes"); },
         "holds files that are not the kit's"},
        {"a command of the person's with the kit's name", false,
         [&] { WriteFile(places_.bin / "quom", "#!/bin/sh\n"); }, "is there already"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needs_root && !root) continue;
        fs::remove_all(home_);
        fs::remove_all(elsewhere);
        fs::create_directories(home_);
        fs::create_directories(elsewhere);
        c.prepare();
        const auto before = Snapshot(root_);
        const Result result = Install(MakePlan(), true);
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.message.find(c.why), std::string::npos) << result.message;
        EXPECT_EQ(result.message.find("is installed"), std::string::npos);
        EXPECT_EQ(Snapshot(root_), before);
    }
}

// A disk too small for the kit: the install says what failed and leaves nothing. A
// tmpfs of 1 MB where the test may mount one, else a file size limit of 1 MB.
TEST_F(SetupTest, FullDiskLeavesNothingAndSaysWhy) {
    MakeKit({{"quom", "editor"}, {"quom-runtime/lib/libbig.so", std::string(3 << 20, 'x')}});
    const bool mounted = ::mount("tmpfs", home_.c_str(), "tmpfs", 0, "size=1m,mode=0700") == 0;
    const Plan plan = MakePlan();
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        if (!mounted) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{1 << 20, 1 << 20};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        const Result result = Install(plan, false);
        const std::string said = (result.ok ? "ok " : "failed ") + result.message;
        (void)!::write(pipe_ends[1], said.data(), said.size());
        ::_exit(0);
    }
    ::close(pipe_ends[1]);
    std::string said;
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, got);
    ::close(pipe_ends[0]);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(said.rfind("failed The kit was not installed: cannot write ", 0), 0u) << said;
    EXPECT_NE(said.find("libbig.so"), std::string::npos) << said;
    EXPECT_TRUE(Snapshot(home_).empty());
    if (mounted) ::umount2(home_.c_str(), MNT_DETACH);
}

TEST_F(SetupTest, UninstallRemovesTheKitAndNothingElse) {
    WriteFile(places_.bin / "tool", "the person's command");
    WriteFile(home_ / ".local/share/other/data", "the person's data");
    const auto before = Snapshot(home_);
    ASSERT_TRUE(Install(MakePlan(), false).ok);
    // A file the person put into a folder the install made keeps that folder.
    WriteFile(places_.applications / "mine.desktop", "the person's entry");
    const Result result = Uninstall(places_.target, home_);
    ASSERT_TRUE(result.ok) << result.message;
    auto expected = before;
    expected[".local/share/applications"] = "folder";
    expected[".local/share/applications/mine.desktop"] = "file the person's entry";
    EXPECT_EQ(Snapshot(home_), expected);
    // Nothing left to remove.
    EXPECT_FALSE(Uninstall(places_.target, home_).ok);
}

TEST_F(SetupTest, InstallIntoAChosenFolderOutsideTheHomeFolder) {
    const fs::path chosen = root_ / "programs/quom-kit";
    const Result result = Install(MakePlan(chosen), false);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(ReadFile(chosen / "quom"), "editor");
    ASSERT_TRUE(Uninstall(chosen, home_).ok);
    EXPECT_FALSE(fs::exists(root_ / "programs"));
    EXPECT_TRUE(Snapshot(home_).empty());
}

TEST_F(SetupTest, KitListNamingAFileOutsideTheKitIsRefused) {
    for (const char* name : {"../escape", "/etc/passwd", "help/../../x", "a//b"}) {
        WriteFile(kit_ / kKitFiles, std::string("quom\n") + name + "\n");
        Plan plan;
        EXPECT_NE(quom::setup::MakePlan(places_, kit_, places_.target, &plan), "") << name;
    }
}

}  // namespace
