// The names of a Windows package: written in code page 1252, and refused, each named,
// before anything is written when the Windows stub could not extract them as they are.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "compiler/comp_cli.h"
#include "compiler/compile_targets.h"
#include "compiler/windows_names.h"

namespace {

namespace fs = std::filesystem;

TEST(WindowsPackageNames, CodePageBytesOrARefusal) {
    struct Case {
        const char* name;     // UTF-8, as the file system has it
        const char* written;  // code page 1252; nullptr: refused
    };
    const Case cases[] = {
        {"firstpag.qmx", "firstpag.qmx"},
        {"caf\xc3\xa9.bmp", "caf\xe9.bmp"},
        {"sub/", "sub/"},
        {"sub/\xe2\x82\xac.wav", "sub/\x80.wav"},  // the euro sign
        {"console.txt", "console.txt"},
        {"CON.txt", nullptr},
        {"sub/nul", nullptr},
        {"com1.log", nullptr},
        {"a.", nullptr},
        {"a ", nullptr},
        {"what?.bmp", nullptr},
        {"x:y", nullptr},
        {"\xe4\xb8\xad.bmp", nullptr},  // no code page 1252 form
    };
    for (const Case& c : cases) {
        const quom::WindowsNames got = quom::ToWindowsNames({c.name});
        if (c.written == nullptr) {
            ASSERT_EQ(got.refused.size(), 1u) << c.name;
            EXPECT_EQ(got.refused[0].rfind(c.name, 0), 0u) << got.refused[0];
        } else {
            EXPECT_TRUE(got.refused.empty()) << c.name;
            ASSERT_EQ(got.names.size(), 1u);
            EXPECT_EQ(got.names[0], c.written);
        }
    }
}

// Windows takes names differing only in case, accented letters included, for one file.
TEST(WindowsPackageNames, CaseOnlyDifferencesAreOneName) {
    const quom::WindowsNames got = quom::ToWindowsNames(
        {"Page.qmx", "page.QMX", "caf\xc3\xa9", "CAF\xc3\x89", "sub/", "SUB/"});
    ASSERT_EQ(got.refused.size(), 3u);
    EXPECT_NE(got.refused[0].find("Page.qmx"), std::string::npos);
    EXPECT_EQ(got.names.size(), 3u);
}

struct Folder {
    fs::path path;
    Folder() {
        std::string name = (fs::temp_directory_path() / "quom-names-XXXXXX").string();
        path = mkdtemp(name.data());
    }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

// comp.exe --target windows refuses every such name, each named, and writes nothing.
TEST(WindowsPackageNames, RefusedBeforeWriting) {
    Folder work;
    const fs::path pages = work.path / "pages";
    fs::create_directories(pages);
    std::ifstream page(QUOM_EMPTY_PAGE, std::ios::binary);
    std::ofstream(pages / "start.qmx", std::ios::binary) << page.rdbuf();
    for (const char* name : {"CON.txt", "a.", "Notes.txt", "notes.TXT"}) {
        std::ofstream(pages / name) << "x";
    }
    std::ofstream(work.path / "stub") << std::string(39424, '\0');
    std::ofstream(work.path / "run.exe") << "MZ";
    const fs::path output = work.path / "pages.exe";
    std::ostringstream out, err;
    const int status = quom::RunCommandLine(
        {"--pages", pages.string(), "--first", "start.qmx", "-o", output.string(), "--target",
         "windows", "--stub", (work.path / "stub").string(), "--player",
         (work.path / "run.exe").string()},
        work.path, out, err, {quom::LinuxPackageTarget(), quom::WindowsPackageTarget()});
    EXPECT_EQ(status, 1) << err.str();
    for (const char* name : {"CON.txt", "a.", "notes.TXT"}) {
        EXPECT_NE(err.str().find(std::string("\n") + name + ":"), std::string::npos)
            << name << " in " << err.str();
    }
    EXPECT_FALSE(fs::exists(output));
}

// A name Windows takes for a device is refused by its name before any file of the
// folder is opened or judged: on Windows, opening COM1.log opens the serial port.
// Regression: the folder walk judged every file first, so that here a pipe named
// COM1.log was refused as a pipe, and on Windows such a name would have been opened.
TEST(WindowsPackageNames, DeviceNamesAreRefusedBeforeAnyFileIsOpened) {
    Folder work;
    const fs::path pages = work.path / "pages";
    fs::create_directories(pages);
    std::ifstream page(QUOM_EMPTY_PAGE, std::ios::binary);
    std::ofstream(pages / "start.qmx", std::ios::binary) << page.rdbuf();
    ASSERT_EQ(::mkfifo((pages / "COM1.log").c_str(), 0600), 0);
    std::ofstream(work.path / "stub") << std::string(39424, '\0');
    std::ofstream(work.path / "run.exe") << "MZ";
    std::ostringstream out, err;
    const int status = quom::RunCommandLine(
        {"--pages", pages.string(), "--first", "start.qmx", "-o", (work.path / "p.exe").string(),
         "--target", "windows", "--stub", (work.path / "stub").string(), "--player",
         (work.path / "run.exe").string()},
        work.path, out, err, {quom::WindowsPackageTarget()});
    EXPECT_EQ(status, 1) << err.str();
    EXPECT_NE(err.str().find("Windows cannot take these names:\nCOM1.log: Windows refuses this "
                             "name (a device name"),
              std::string::npos)
        << err.str();
}

TEST(WindowsPackageNames, UnknownTargetsAreWrongUse) {
    std::ostringstream out, err;
    EXPECT_EQ(quom::RunCommandLine({"--target", "amiga", "--pages", ".", "-o", "x.exe"}, ".", out,
                                   err, {quom::LinuxPackageTarget(), quom::WindowsPackageTarget()}),
              2);
    EXPECT_NE(err.str().find("unknown target amiga"), std::string::npos) << err.str();
}

}  // namespace
