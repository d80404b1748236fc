// quom-setup, the kit's setup on Linux: its window, or its command with --install or
// --uninstall. The kit it installs is the folder the program lies in, where the kit
// package extracts it.
#include <QApplication>
#include <filesystem>

#include "setup/cli.h"
#include "setup/qt/setup_window.h"

namespace {

std::filesystem::path ProgramFolder() {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
}

}  // namespace

int main(int argc, char** argv) {
    if (quom::setup::WantsCommand(argc, argv)) {
        return quom::setup::RunCommand(argc, argv, ProgramFolder());
    }
    QApplication app(argc, argv);
    quom::setup::SetupWindow window(quom::setup::DefaultPlaces(), ProgramFolder());
    window.show();
    return app.exec();
}
