// qmx check as a program: what the page reader refuses reaches its output, and a
// refusal is a status of 1, not an abort.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "editor/page/page.h"
#include "editor/page/page_file.h"
#include "tests/page/sparse_file.h"

namespace {

namespace fs = std::filesystem;

struct QmxRun {
    int status = -1;
    std::string output;  // standard output and standard error
};

QmxRun Qmx(const std::string& command, const fs::path& file) {
    const std::string line = std::string(QMX) + " " + command + " '" + file.string() + "' 2>&1";
    QmxRun run;
    std::FILE* pipe = ::popen(line.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    const int wait_status = ::pclose(pipe);
    run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
    return run;
}

class QmxCheck : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "qmx-tool-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path folder_;
};

// A slot naming a 3 GiB picture ended qmx check in std::bad_alloc and an abort.
TEST_F(QmxCheck, HugePictureIsReportedOnItsSlotLine) {
    quom::Page page;
    page.Reset();
    page.Item(quom::ItemKind::Picture, 1).slot_text = "big.bmp";
    std::ofstream(folder_ / "page.qmx", std::ios::binary) << quom::FormatPageFile(page);
    quom_test::MakeSparseFile(folder_ / "big.bmp", 3 * quom_test::kGiB, "BM");
    const QmxRun run = Qmx("check", folder_ / "page.qmx");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output,
              "line 111: Picture1 picture-file slot: Picture file big.bmp is larger than 64 MiB\n");
}

// The same for a page file of 3 GiB, and for a pipe under a page's name, which made
// qmx wait for a writer for ever.
TEST_F(QmxCheck, HugePageFileAndPipeAreRefusedWithTheirName) {
    const fs::path big = folder_ / "big.qmx";
    quom_test::MakeSparseFile(big, 3 * quom_test::kGiB);
    QmxRun run = Qmx("check", big);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "qmx: " + big.string() + ": Page file is larger than 64 MiB\n");

    const fs::path pipe = folder_ / "pipe.qmx";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    run = Qmx("check", pipe);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "qmx: " + pipe.string() + ": File access denied\n");
}

}  // namespace
