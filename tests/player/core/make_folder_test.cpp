// Mkdir's folders on the system: a folder found in place is taken only when it is the
// user's (or root's), and a link only when the user (or root) made it, so that a folder
// another user planted in a shared folder does not receive what the page puts there.
// Natively, in a temporary folder of the test's own; the other user's cases need root.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "player/core/file_system.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kOtherUser = 12345;

class MakeFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "make-folder-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        base_ = pattern;
        // Shared like the system's temporary folder: everyone may write, only owners remove.
        ASSERT_EQ(::chmod(base_.c_str(), 01777), 0);
        fs::create_directories(base_ / "mine");
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(base_, ignored);
    }

    static void Give(const fs::path& path) {
        ASSERT_EQ(::lchown(path.c_str(), kOtherUser, kOtherUser), 0) << path;
    }

    fs::path base_;
};

TEST_F(MakeFolderTest, FoldersFoundInPlaceMustBeTheUsers) {
    struct Case {
        const char* label;
        std::function<void(const fs::path&)> make;  // prepares base
        const char* folder;                         // what Mkdir is given, below base
        const char* error;                          // a part of it; empty: made
        const char* made;  // a folder that must exist afterwards (where it lands)
        bool another_user;
    };
    const Case cases[] = {
        {"a new folder", [](const fs::path&) {}, "new", "", "new", false},
        {"new folders below new ones", [](const fs::path&) {}, "a/b/c/", "", "a/b/c", false},
        {"the user's own folder", [](const fs::path&) {}, "mine", "", "mine", false},
        {"a folder in the user's own link",
         [](const fs::path& b) { fs::create_directory_symlink(b / "mine", b / "link"); },
         "link/sub", "", "mine/sub", false},
        {"a file in the way", [](const fs::path& b) { std::ofstream(b / "file") << "x"; },
         "file/sub", "a file named", "", false},
        {"a link to a file",
         [](const fs::path& b) {
             std::ofstream(b / "file") << "x";
             fs::create_symlink(b / "file", b / "link");
         },
         "link", "a file named", "", false},
        // Regression: the kit's setup page "installed" into a quom-kit folder another
        // user had made in a folder everyone may write to.
        {"another user's folder",
         [](const fs::path& b) {
             fs::create_directory(b / "quom-kit");
             Give(b / "quom-kit");
         },
         "quom-kit", "another user's folder or link", "", true},
        {"a new folder inside another user's folder",
         [](const fs::path& b) {
             fs::create_directory(b / "quom-kit");
             Give(b / "quom-kit");
         },
         "quom-kit/bin", "another user's folder or link", "", true},
        {"another user's link to the user's own folder",
         [](const fs::path& b) {
             fs::create_directory_symlink(b / "mine", b / "quom-kit");
             Give(b / "quom-kit");
         },
         "quom-kit/bin", "another user's folder or link", "", true},
        {"the user's own link to another user's folder",
         [](const fs::path& b) {
             fs::create_directory(b / "theirs");
             Give(b / "theirs");
             fs::create_directory_symlink(b / "theirs", b / "link");
         },
         "link", "another user's folder or link", "", true},
    };
    const bool root = ::geteuid() == 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.another_user && !root) {
            std::printf("skipped without root (another user's folders): %s\n", c.label);
            continue;
        }
        TearDown();
        SetUp();
        c.make(base_);
        quom::SystemFileSystem files;
        const quom::Answer answer = files.MakeFolder(base_ / c.folder);
        if (*c.error == '\0') {
            EXPECT_TRUE(answer.done()) << answer.detail;
            EXPECT_TRUE(fs::is_directory(fs::symlink_status(base_ / c.made)));
            continue;
        }
        EXPECT_EQ(answer.status, quom::Answer::Status::Failed);
        EXPECT_NE(answer.detail.find(c.error), std::string::npos) << answer.detail;
        // Nothing was made inside what was refused.
        EXPECT_FALSE(fs::exists(fs::symlink_status(base_ / "mine" / "bin")));
        EXPECT_FALSE(fs::exists(fs::symlink_status(base_ / "quom-kit" / "bin")));
    }
}

}  // namespace
