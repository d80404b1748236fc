// Writes the kit package's setup page and the kit's list of its files: a welcome page
// whose buttons start the kit's setup program (which shows where the kit goes, and
// installs it), open the manual and end the setup.
//
// usage: kit_setup_page PAGE [--windows] [--runtime FOLDER] [--tree FOLDER] FILE...
// FILEs are the kit's files, relative to the setup folder; --runtime adds the files of
// the runtime folder as the package carries them, below quom-runtime/ (its player and
// qt.conf are the package's own run.exe and qt.conf). --windows: the page of the
// Windows kit, whose setup is setup.exe. The list, kit-files.txt beside PAGE, names
// the FILEs and the editor's Test folder temp/: what the setup installs.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/page/page.h"
#include "editor/page/page_file.h"
#include "editor/page/quom_error.h"

namespace {

void Place(quom::PageItem& item, int left, int top, const std::string& caption) {
    item.left = left;
    item.top = top;
    item.caption = caption;
}

bool WriteKitFiles(const std::filesystem::path& list, const std::vector<std::string>& files) {
    std::ofstream out(list, std::ios::binary);
    for (const std::string& file : files) out << file << "\n";
    out << "temp/\n";
    out.close();
    return static_cast<bool>(out);
}

// The files the kit's list names, from the command line after the page: each FILE, and
// every file of a runtime folder but its player and qt.conf, every file of a --tree
// folder (named from the page's folder). *setup: the setup program
// the page starts, setup.exe with --windows.
std::vector<std::string> KitFiles(int argc, char** argv, std::string* setup) {
    std::vector<std::string> files;
    for (int i = 2; i < argc; ++i) {
        if (std::string(argv[i]) == "--windows") {
            *setup = "setup.exe";
        } else if (std::string(argv[i]) == "--runtime" && i + 1 < argc) {
            const std::filesystem::path runtime = argv[++i];
            for (const auto& entry : std::filesystem::recursive_directory_iterator(runtime)) {
                const std::string name = entry.path().lexically_relative(runtime).generic_string();
                if (!entry.is_regular_file() || name == "run.exe" || name == "qt.conf") continue;
                files.push_back("quom-runtime/" + name);
            }
        } else if (std::string(argv[i]) == "--tree" && i + 1 < argc) {
            const std::filesystem::path setup_folder = std::filesystem::path(argv[1]).parent_path();
            for (const auto& entry :
                 std::filesystem::recursive_directory_iterator(setup_folder / argv[++i])) {
                if (entry.is_regular_file())
                    files.push_back(entry.path().lexically_relative(setup_folder).generic_string());
            }
        } else {
            files.push_back(argv[i]);
        }
    }
    return files;
}

// The setup page: a title, what Install does, and the Install, Help and Exit buttons.
quom::Page SetupPage(const std::string& setup) {
    quom::Page page;
    page.Reset();
    page.width = 420;
    page.height = 240;
    using quom::ItemKind;
    quom::PageItem& title = page.Item(ItemKind::Label, 1);
    Place(title, 16, 12, "Quom kit setup");
    title.font_size = 16;
    Place(page.Item(ItemKind::Label, 2), 16, 52,
          "Install shows where the kit goes, for you alone,");
    Place(page.Item(ItemKind::Label, 3), 16, 70, "and installs it there when you agree.");
    const struct {
        int id, left, top;
        const char* caption;
        std::string action;
    } buttons[] = {
        {1, 16, 110, "Install", "Shell(" + setup + ");"},
        {3, 216, 110, "Help", "Shell(help/help.exe);"},
        {4, 216, 170, "Exit", "Exit();"},
    };
    for (const auto& b : buttons) {
        quom::PageItem& button = page.Item(ItemKind::Button, b.id);
        Place(button, b.left, b.top, b.caption);
        button.width = 188;
        button.height = 41;
        button.action = b.action;
    }
    return page;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs(
            "usage: kit_setup_page PAGE [--windows] [--runtime FOLDER] [--tree FOLDER] FILE...\n",
            stderr);
        return 2;
    }
    std::string setup = "quom-setup";
    const std::vector<std::string> files = KitFiles(argc, argv, &setup);
    const quom::Page page = SetupPage(setup);
    const std::filesystem::path list =
        std::filesystem::path(argv[1]).parent_path() / "kit-files.txt";
    if (!WriteKitFiles(list, files)) {
        std::fprintf(stderr, "kit_setup_page: cannot write %s\n", list.string().c_str());
        return 1;
    }
    try {
        quom::WritePageFile(page, argv[1]);
    } catch (const quom::QuomError& e) {
        std::fprintf(stderr, "kit_setup_page: %s\n", e.what());
        return 1;
    }
    return 0;
}
