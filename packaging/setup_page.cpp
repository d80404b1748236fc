// Writes the kit package's setup page: a welcome page whose buttons install the kit
// (Mkdir and Copy statements for every file of it), start the installed editor, open
// the manual and end the setup.
//
// usage: kit_setup_page PAGE [--windows] [--runtime FOLDER] FILE...
// FILEs are the kit's files, relative to the setup folder; --runtime adds the files of
// the runtime folder as the package carries them, below quom-runtime/ (its player and
// qt.conf are the package's own run.exe and qt.conf). --windows: the page of the
// Windows kit, whose editor is quom.exe.
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "page.h"
#include "page_file.h"
#include "quom_error.h"

namespace {

// The kit goes beside the folder the package extracts into, so into the folder the
// person ran the package from; the player takes names from the setup page's folder.
const std::string kInstalled = "../quom-kit";

// The editor's file in the kit, and how the page names the installed one to a person.
struct Editor {
    std::string file = "quom";
    std::string shown = "quom-kit/quom";
};

std::string InstallAction(const std::vector<std::string>& files, const Editor& editor) {
    // Every folder before the folders in it (Mkdir makes one level), which the set's
    // order gives: a folder sorts before the names that start with it and "/".
    std::set<std::string> folders = {"temp"};
    for (const std::string& file : files) {
        for (std::size_t slash = file.find('/'); slash != std::string::npos;
             slash = file.find('/', slash + 1)) {
            folders.insert(file.substr(0, slash));
        }
    }
    std::string action = "Mkdir(" + kInstalled + ");";
    for (const std::string& folder : folders) action += "Mkdir(" + kInstalled + "/" + folder + ");";
    for (const std::string& file : files)
        action += "Copy1(" + file + ");Copy2(" + kInstalled + "/" + file + ");CopyDone();";
    return action +
           "Beep();Message(The kit is installed in the folder quom-kit beside this setup. "
           "Start the editor with the button on the right, or run " +
           editor.shown + ".);";
}

void Place(quom::PageItem& item, int left, int top, const std::string& caption) {
    item.left = left;
    item.top = top;
    item.caption = caption;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: kit_setup_page PAGE [--windows] [--runtime FOLDER] FILE...\n", stderr);
        return 2;
    }
    std::vector<std::string> files;
    Editor editor;
    for (int i = 2; i < argc; ++i) {
        if (std::string(argv[i]) == "--windows") {
            editor = {"quom.exe", "quom-kit\\quom.exe"};
        } else if (std::string(argv[i]) == "--runtime" && i + 1 < argc) {
            const std::filesystem::path runtime = argv[++i];
            for (const auto& entry : std::filesystem::recursive_directory_iterator(runtime)) {
                const std::string name = entry.path().lexically_relative(runtime).generic_string();
                if (!entry.is_regular_file() || name == "run.exe" || name == "qt.conf") continue;
                files.push_back("quom-runtime/" + name);
            }
        } else {
            files.push_back(argv[i]);
        }
    }
    quom::Page page;
    page.Reset();
    page.width = 420;
    page.height = 240;
    using quom::ItemKind;
    quom::PageItem& title = page.Item(ItemKind::Label, 1);
    Place(title, 16, 12, "Quom kit setup");
    title.font_size = 16;
    Place(page.Item(ItemKind::Label, 2), 16, 52,
          "Install copies the kit into the folder quom-kit,");
    Place(page.Item(ItemKind::Label, 3), 16, 70, "beside this setup, where you ran the package.");
    const struct {
        int id, left, top;
        const char* caption;
        std::string action;
    } buttons[] = {
        {1, 16, 110, "Install", InstallAction(files, editor)},
        {2, 216, 110, "Start the editor", "Shell(" + kInstalled + "/" + editor.file + ");"},
        {3, 16, 170, "Help", "Shell(help/help.exe);"},
        {4, 216, 170, "Exit", "Exit();"},
    };
    for (const auto& b : buttons) {
        quom::PageItem& button = page.Item(ItemKind::Button, b.id);
        Place(button, b.left, b.top, b.caption);
        button.width = 188;
        button.height = 41;
        button.action = b.action;
    }
    try {
        quom::WritePageFile(page, argv[1]);
    } catch (const quom::QuomError& e) {
        std::fprintf(stderr, "kit_setup_page: %s\n", e.what());
        return 1;
    }
    return 0;
}
