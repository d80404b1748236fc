// The player window's title: a package's caption from the file comp.exe puts beside
// the player, else the name of the page the player starts with. Regression: every
// show's window was titled "Quom Player".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "player/core/player_title.h"

namespace {

namespace fs = std::filesystem;

TEST(PlayerTitle, CaptionBesideThePlayerElseTheFirstPagesName) {
    std::random_device random;
    const fs::path folder = fs::temp_directory_path() / ("quom-title-" + std::to_string(random()));
    fs::create_directories(folder);
    const std::string too_long = std::string(254, 'a') + "\xC3\xA9" + "b";
    const struct {
        const char* what;
        const char* file;  // nullptr: no title file
        const char* page;
        std::string title;
    } cases[] = {
        {"no title file: the page's name", nullptr, "firstpag.qmx", "firstpag.qmx"},
        {"a page named with its folder", nullptr, "show/pages/intro.qmx", "intro.qmx"},
        {"the caption", "Garden tour\n", "firstpag.qmx", "Garden tour"},
        {"the first line, without CR", "Caf\xC3\xA9 tour\r\nmore\r\n", "a.qmx", "Caf\xC3\xA9 tour"},
        {"a blank caption: the page's name", " \r\n", "intro.qmx", "intro.qmx"},
        {"an empty file: the page's name", "", "intro.qmx", "intro.qmx"},
        {"a caption too long, cut before a character it would split", too_long.c_str(), "a.qmx",
         std::string(254, 'a')},
    };
    for (const auto& c : cases) {
        fs::remove(folder / quom::kTitleFileName);
        if (c.file != nullptr)
            std::ofstream(folder / quom::kTitleFileName, std::ios::binary) << c.file;
        EXPECT_EQ(quom::PlayerTitle(folder, c.page), c.title) << c.what;
    }
    fs::remove_all(folder);
}

}  // namespace
