// The package writer's own guards, below what the folder walk already refuses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tools/package/package_file.h"

namespace tovo_pack {
namespace {

namespace fs = std::filesystem;

// A walk raced by a folder swapped for a link (between reading a folder and going
// into it) collects a file that lies elsewhere, with that file's identity. Regression:
// the writer then packed it; it must judge where the opened file really lies.
TEST(PackageWriter, FileThatLiesOutsideTheFolderWhenOpenedIsRefused) {
    char pattern[] = "/tmp/package-writer-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path root = pattern;
    fs::create_directories(root / "show");
    fs::create_directories(root / "private");
    std::ofstream(root / "private" / "key") << "secret";
    fs::create_directory_symlink(root / "private", root / "show" / "sub");
    const fs::path raced = root / "show" / "sub" / "key";
    const ZipSource source{"sub/key", raced, false, IdentityOf(raced),
                           fs::canonical(root / "show")};
    std::string error;
    const bool written = WritePackageOf(root / "p", std::vector<std::uint8_t>(16), Record{},
                                        {source}, ZipOptions{}, &error);
    EXPECT_FALSE(written);
    EXPECT_NE(error.find(raced.string() + ": it leads to " + (root / "private" / "key").string()),
              std::string::npos)
        << error;
    EXPECT_FALSE(fs::exists(root / "p"));
    fs::remove_all(root);
}

}  // namespace
}  // namespace tovo_pack
