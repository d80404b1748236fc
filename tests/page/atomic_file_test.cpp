// The kit's one way of replacing a file (Save, pictures, packages, the player's Copy):
// nothing beside the target is touched, and the target is either the old file or the
// whole new one. Built for Linux and, in the editor core's Windows tests, for Windows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "editor/page/atomic_file.h"

namespace {

namespace fs = std::filesystem;

class ScratchFolder {
  public:
    ScratchFolder() {
        std::random_device random;
        path_ = fs::temp_directory_path() / ("atomic-file-" + std::to_string(random()));
        fs::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// What lies beside the target before it is replaced.
enum class Planted {
    kNothing,
    kOwnFile,  // the person's own show.qmx.tmp
    kLink,     // show.qmx.tmp, a link to a file in another folder
};

// Makes root/pages/show.qmx.tmp a link to root/elsewhere/budget.txt. A Windows program
// under Wine cannot make links; its runner plants one instead and names it in
// QUOM_PLANTED_LINK. The root where the link is; empty when there is none.
fs::path RootWithLink(const fs::path& scratch) {
    fs::create_directories(scratch / "pages");
    std::error_code error;
    fs::create_symlink(scratch / "elsewhere" / "budget.txt", scratch / "pages" / "show.qmx.tmp",
                       error);
    if (!error) return scratch;
    const char* planted = std::getenv("QUOM_PLANTED_LINK");
    if (planted) return fs::path(planted).parent_path().parent_path();
    ADD_FAILURE() << "no link could be made here (" << error.message() << "), and none was planted";
    return {};
}

TEST(FileReplacement, TouchesNothingButTheTarget) {
    const std::string kOld = "the earlier page, longer than the new one\r\n";
    const std::string kNew = "the new page\r\n";
    struct Case {
        const char* what;
        Planted planted;
        bool write_fails;
        std::set<std::string> names_after;
    };
    const Case cases[] = {
        {"the target replaced whole", Planted::kNothing, false, {"show.qmx"}},
        {"a file of the person's own at the old temporary name",
         Planted::kOwnFile,
         false,
         {"show.qmx", "show.qmx.tmp"}},
        {"a link at the old temporary name", Planted::kLink, false, {"show.qmx", "show.qmx.tmp"}},
        {"a write that fails", Planted::kOwnFile, true, {"show.qmx", "show.qmx.tmp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ScratchFolder scratch;
        const fs::path root =
            c.planted == Planted::kLink ? RootWithLink(scratch.path()) : scratch.path();
        if (root.empty()) continue;
        const fs::path pages = root / "pages";
        const fs::path elsewhere = root / "elsewhere";
        fs::create_directories(pages);
        fs::create_directories(elsewhere);
        const fs::path target = pages / "show.qmx";
        const fs::path temp = pages / "show.qmx.tmp";
        Write(target, kOld);
        Write(elsewhere / "budget.txt", "the budget");
        if (c.planted == Planted::kOwnFile) Write(temp, "the person's own");

        if (c.write_fails) {
            quom::FileReplacement file(target);
            ASSERT_FALSE(file.Open());
            ASSERT_FALSE(file.WriteAt(0, kNew.data(), kNew.size()));
            // Past the largest file any file system holds, as a full disk fails a write.
            EXPECT_TRUE(file.WriteAt(std::uint64_t{1} << 62, "x", 1));
        } else {
            quom::WriteFileAtomically(target, kNew);
        }

        EXPECT_EQ(Read(target), c.write_fails ? kOld : kNew);
        EXPECT_EQ(Names(pages), c.names_after) << "no temporary file is left";
        EXPECT_EQ(Read(elsewhere / "budget.txt"), "the budget");
        if (c.planted == Planted::kOwnFile) {
            EXPECT_EQ(Read(temp), "the person's own");
        }
        if (c.planted == Planted::kLink) {
            EXPECT_EQ(Read(temp), "the budget") << "the link still leads to the budget";
        }
    }
}

}  // namespace
