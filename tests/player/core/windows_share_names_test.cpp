// The file statements with names that Windows reads by rules of their own, carried out
// by the player core on Windows' own file system (under Wine in player.wine64.core):
// network shares, the device and object namespaces, device names and names ending in
// a dot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "tests/player/core/recording_host.h"

namespace {

namespace fs = std::filesystem;

std::string Tag() {
    std::random_device random;
    return std::to_string(random());
}

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A page folder in the temporary folder, which is also the current folder while the
// test runs, so that the current drive is the page's.
struct PageFolder {
    fs::path path;
    fs::path before = fs::current_path();
    PageFolder() {
        path = fs::temp_directory_path() / ("quom-names-" + Tag());
        fs::create_directories(path);
        fs::current_path(path);
        std::ofstream(path / "a") << "from the page";
    }
    ~PageFolder() {
        std::error_code ignored;
        fs::current_path(before, ignored);
        fs::remove_all(path, ignored);
    }
};

// Runs the action; returns the failure lines it reported.
std::vector<std::string> RunAction(const fs::path& folder, const std::string& action) {
    quom_test::RecordingFrontEnd front(folder);
    quom::ActionRunner runner(front, front.devices(), front);
    front.runner = &runner;
    std::vector<std::string> notes;
    runner.SetNoteSink([&notes](const std::string& line) { notes.push_back(line); });
    runner.Run("Button1", action);
    EXPECT_TRUE(front.loop.RunAll());
    return notes;
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += "\n  " + line;
    return all;
}

// Guards against the fault where a share or the device namespace was taken for a
// folder on the current drive: "\\server\share\x.txt" deleted C:\server\share\x.txt,
// "\\.\y.txt" deleted C:\y.txt, a copy to a share wrote C:\server\share\new.txt, and
// no failure was reported. Names ending in a dot and device names are refused too.
TEST(WindowsNames, SharesAndDevicesNeverActOnTheCurrentDrive) {
    PageFolder page;
    const fs::path drive = fs::current_path().root_path();
    const std::string tag = Tag();
    const std::string server = "quom-absent-" + tag;
    const fs::path look_alike = drive / server / "share";
    const fs::path device_look_alike = drive / ("quom-y-" + tag + ".txt");
    fs::create_directories(look_alike);
    std::ofstream(look_alike / "x.txt") << "local";
    std::ofstream(device_look_alike) << "local";
    struct Case {
        std::string action;
        fs::path untouched;  // a file that must stay as it is
        fs::path never;      // a name that must not come to exist
    };
    const Case cases[] = {
        {"Delete(\\\\" + server + "\\share\\x.txt);", look_alike / "x.txt", {}},
        {"Delete(//" + server + "/share/x.txt);", look_alike / "x.txt", {}},
        {"Delete(\\\\.\\quom-y-" + tag + ".txt);", device_look_alike, {}},
        {"Delete(\\\\?\\" + device_look_alike.string() + ");", device_look_alike, {}},
        {"Copy1(a);Copy2(\\\\" + server + "\\share\\new.txt);CopyDone();",
         {},
         look_alike / "new.txt"},
        {"Mkdir(made.);", {}, page.path / "made"},
        {"Copy1(a);Copy2(b. );CopyDone();", {}, page.path / "b"},
        {"Copy1(a);Copy2(nul.txt);CopyDone();", {}, page.path / "nul.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        const std::vector<std::string> failures = RunAction(page.path, c.action);
        EXPECT_FALSE(failures.empty()) << "no failure reported";
        if (!c.untouched.empty()) {
            EXPECT_EQ(Read(c.untouched), "local");
        }
        if (!c.never.empty()) {
            EXPECT_FALSE(fs::exists(c.never));
        }
    }
    std::error_code ignored;
    fs::remove_all(drive / server, ignored);
    fs::remove(device_look_alike, ignored);
}

// Under Wine a share is a folder of the prefix (dosdevices/unc/SERVER/SHARE), so the
// statements can be seen to reach it whole. Elsewhere a real server would be needed.
TEST(WindowsNames, SharesAreReachedWhole) {
    const char* prefix = std::getenv("WINEPREFIX");
    if (prefix == nullptr) GTEST_SKIP() << "needs Wine's stand-in for network shares";
    PageFolder page;
    const std::string server = "quom-server-" + Tag();
    const fs::path shares = fs::path("Z:" + std::string(prefix)) / "dosdevices" / "unc";
    const fs::path share = shares / server / "share";
    fs::create_directories(share);
    std::ofstream(share / "old.txt") << "old";
    const std::string named = "\\\\" + server + "\\share\\";
    const std::vector<std::string> failures =
        RunAction(page.path, "Copy1(a);Copy2(" + named + "new.txt);CopyDone();Mkdir(//" + server +
                                 "/share/made/deeper);Delete(" + named + "old.txt);Copy1(" + named +
                                 "new.txt);Copy2(back.txt);CopyDone();");
    EXPECT_TRUE(failures.empty()) << Lines(failures);
    EXPECT_EQ(Read(share / "new.txt"), "from the page");
    EXPECT_TRUE(fs::is_directory(share / "made" / "deeper"));
    EXPECT_FALSE(fs::exists(share / "old.txt"));
    EXPECT_EQ(Read(page.path / "back.txt"), "from the page");
    std::error_code ignored;
    fs::remove_all(shares / server, ignored);
}

}  // namespace
