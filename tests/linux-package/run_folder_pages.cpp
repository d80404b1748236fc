// Writes the page the run-folder test packs: first.qmx with two buttons, one whose
// click ends the player (Exit) and one that starts a program from the search path that
// outlives the player (Shell(sleep N), then Exit).
//
// usage: run_folder_pages FOLDER SECONDS
#include <cstdio>
#include <string>

#include "editor/page/page.h"
#include "editor/page/page_file.h"
#include "editor/page/quom_error.h"

namespace {

// Where the test clicks, in the page's own coordinates: the buttons' middles are
// (100, 40) and (100, 120).
void PlaceButton(quom::Page& page, int id, int top, const std::string& caption,
                 const std::string& action) {
    quom::PageItem& button = page.Item(quom::ItemKind::Button, id);
    button.left = 20;
    button.top = top;
    button.width = 160;
    button.height = 40;
    button.caption = caption;
    button.action = action;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: run_folder_pages FOLDER SECONDS\n", stderr);
        return 2;
    }
    quom::Page page;
    page.Reset();
    page.width = 300;
    page.height = 200;
    PlaceButton(page, 1, 20, "Exit", "Exit();");
    PlaceButton(page, 2, 100, "Sleep", std::string("Shell(sleep ") + argv[2] + ");Exit();");
    try {
        quom::WritePageFile(page, std::string(argv[1]) + "/first.qmx");
    } catch (const quom::QuomError& e) {
        std::fprintf(stderr, "run_folder_pages: %s\n", e.what());
        return 1;
    }
    return 0;
}
