// The event editor's scratch file: the user's own folder for it, and writing and
// reading it without ever going through a link or into someone else's file.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>

#include "editor/actions/event_scratch.h"
#include "editor/page/quom_error.h"

namespace quom::test {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// A fresh private folder (mode 0700, as mkdtemp makes it), removed afterwards.
class TempFolder {
  public:
    TempFolder() {
        std::string name = (fs::temp_directory_path() / "scratch_test.XXXXXX").string();
        path_ = ::mkdtemp(name.data());
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// Sets an environment variable for one test, or unsets it for nullptr.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

std::string OwnFolderName() {
    return "quom-" + std::to_string(::geteuid());
}

// Where the folder comes from. base is a private folder that holds whatever the case
// sets up; the case gives XDG_RUNTIME_DIR's value (empty: unset) and the folder
// expected, or the error expected.
struct FolderCase {
    const char* what;
    std::function<std::string(const fs::path& base)> setup;  // XDG_RUNTIME_DIR
    std::string expected_below_base;                         // empty: an error
    std::string error;

    friend void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.what; }
};

class EventScratchFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(EventScratchFolderTest, IsTheUsersOwn) {
    TempFolder base;
    const std::string runtime = GetParam().setup(base.path());
    ScopedEnv xdg("XDG_RUNTIME_DIR", runtime.empty() ? nullptr : runtime.c_str());
    const std::string tmp = (base.path() / "tmp").string();
    fs::create_directory(tmp);
    ScopedEnv tmpdir("TMPDIR", tmp.c_str());

    if (GetParam().error.empty()) {
        const fs::path folder = EventScratchFolder();
        EXPECT_EQ(folder, base.path() / GetParam().expected_below_base);
        struct stat st;
        ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    } else {
        try {
            EventScratchFolder();
            ADD_FAILURE() << "no error";
        } catch (const IoError& e) {
            EXPECT_EQ(std::string(e.what()), GetParam().error);
        }
    }
}

const std::string kOwn = "tmp/" + OwnFolderName();

INSTANTIATE_TEST_SUITE_P(
    Folders, EventScratchFolderTest,
    ::testing::Values(FolderCase{"RuntimeFolder",
                                 [](const fs::path& base) {
                                     fs::create_directory(base / "run");
                                     fs::permissions(base / "run", fs::perms::owner_all);
                                     return (base / "run").string();
                                 },
                                 "run", ""},
                      FolderCase{"NoRuntimeFolderMakesOwnInTmp",
                                 [](const fs::path&) { return std::string(); }, kOwn, ""},
                      FolderCase{"RelativeRuntimeFolderIgnored",
                                 [](const fs::path&) { return std::string("run"); }, kOwn, ""},
                      FolderCase{"MissingRuntimeFolderIgnored",
                                 [](const fs::path& base) { return (base / "gone").string(); },
                                 kOwn, ""},
                      FolderCase{"RuntimeFolderOpenToOthersIgnored",
                                 [](const fs::path& base) {
                                     fs::create_directory(base / "run");
                                     fs::permissions(base / "run", fs::perms::all);
                                     return (base / "run").string();
                                 },
                                 kOwn, ""},
                      FolderCase{"RuntimeFolderThroughLinkIgnored",
                                 [](const fs::path& base) {
                                     fs::create_directory(base / "run");
                                     fs::permissions(base / "run", fs::perms::owner_all);
                                     fs::create_directory_symlink(base / "run", base / "link");
                                     return (base / "link").string();
                                 },
                                 kOwn, ""},
                      FolderCase{"OwnFolderFoundAgain",
                                 [](const fs::path& base) {
                                     fs::create_directories(base / kOwn);
                                     fs::permissions(base / kOwn, fs::perms::owner_all);
                                     return std::string();
                                 },
                                 kOwn, ""},
                      // Someone else could have made these before the user ever started the editor.
                      FolderCase{"OwnFolderNameIsALink",
                                 [](const fs::path& base) {
                                     fs::create_directories(base / "tmp");
                                     fs::create_directory(base / "elsewhere");
                                     fs::permissions(base / "elsewhere", fs::perms::owner_all);
                                     fs::create_directory_symlink(base / "elsewhere", base / kOwn);
                                     return std::string();
                                 },
                                 "", "File access denied"},
                      FolderCase{"OwnFolderOpenToOthers",
                                 [](const fs::path& base) {
                                     fs::create_directories(base / kOwn);
                                     fs::permissions(base / kOwn, fs::perms::all);
                                     return std::string();
                                 },
                                 "", "File access denied"},
                      FolderCase{"OwnFolderNameIsAFile",
                                 [](const fs::path& base) {
                                     fs::create_directories(base / "tmp");
                                     WriteFile(base / kOwn, "x");
                                     return std::string();
                                 },
                                 "", "File access denied"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(EventScratchFileTest, HoldsTheTextAndALineBreak) {
    TempFolder folder;
    WriteFile(folder.path() / kEventScratchName, "Copy1(a);Copy2(b);CopyDone();Wait(100);");
    WriteEventScratch(folder.path(), "Beep();Message(Hi);");
    // The longer old content is gone entirely.
    EXPECT_EQ(ReadFile(folder.path() / kEventScratchName), "Beep();Message(Hi);\r\n");
    EXPECT_EQ(ReadEventScratch(folder.path()), "Beep();Message(Hi);");
}

TEST(EventScratchFileTest, CarriesEightBitTextAndTheEmptyText) {
    TempFolder folder;
    for (const std::string& text : {std::string("Message(\xE9t\xE9);Beep();Mess"), std::string()}) {
        WriteEventScratch(folder.path(), text);
        EXPECT_EQ(ReadEventScratch(folder.path()), text);
    }
}

// What stands under the scratch file's name before it is written or read.
struct PlantedCase {
    const char* what;
    std::function<void(const fs::path& folder, const fs::path& victim)> plant;
    std::string error;

    friend void PrintTo(const PlantedCase& c, std::ostream* os) { *os << c.what; }
};

class EventScratchPlantedTest : public ::testing::TestWithParam<PlantedCase> {};

TEST_P(EventScratchPlantedTest, IsRefusedAndLeftAlone) {
    TempFolder folder;
    TempFolder other;
    const fs::path victim = other.path() / "precious.txt";
    WriteFile(victim, "keep me");
    GetParam().plant(folder.path(), victim);

    for (bool writing : {true, false}) {
        SCOPED_TRACE(writing ? "writing" : "reading");
        try {
            if (writing) {
                WriteEventScratch(folder.path(), "Beep();");
            } else {
                ReadEventScratch(folder.path());
            }
            ADD_FAILURE() << "no error";
        } catch (const IoError& e) {
            EXPECT_EQ(std::string(e.what()), GetParam().error);
        }
        EXPECT_EQ(ReadFile(victim), "keep me");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, EventScratchPlantedTest,
    ::testing::Values(PlantedCase{"LinkToAFile",
                                  [](const fs::path& folder, const fs::path& victim) {
                                      fs::create_symlink(victim, folder / kEventScratchName);
                                  },
                                  "File access denied"},
                      PlantedCase{"LinkToNothing",
                                  [](const fs::path& folder, const fs::path& victim) {
                                      fs::create_symlink(victim.parent_path() / "new.txt",
                                                         folder / kEventScratchName);
                                  },
                                  "File access denied"},
                      PlantedCase{"SecondNameOfAFile",
                                  [](const fs::path& folder, const fs::path& victim) {
                                      fs::create_hard_link(victim, folder / kEventScratchName);
                                  },
                                  "File access denied"},
                      PlantedCase{"Folder",
                                  [](const fs::path& folder, const fs::path&) {
                                      fs::create_directory(folder / kEventScratchName);
                                  },
                                  "File access denied"},
                      // A pipe would stall a plain open until someone read from it.
                      PlantedCase{"Pipe",
                                  [](const fs::path& folder, const fs::path&) {
                                      ::mkfifo((folder / kEventScratchName).c_str(), 0600);
                                  },
                                  "File access denied"},
                      PlantedCase{"FolderOpenToOthers",
                                  [](const fs::path& folder, const fs::path&) {
                                      fs::permissions(folder, fs::perms::all);
                                  },
                                  "File access denied"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(EventScratchFileTest, MissingFolderOrFileIsNotFound) {
    TempFolder folder;
    EXPECT_THROW(
        {
            try {
                ReadEventScratch(folder.path());
            } catch (const IoError& e) {
                EXPECT_EQ(std::string(e.what()), "File not found");
                throw;
            }
        },
        IoError);
    EXPECT_THROW(WriteEventScratch(folder.path() / "gone", "Beep();"), IoError);
}

}  // namespace
}  // namespace quom::test
