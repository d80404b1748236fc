// The Linux player's drawing of a page, for comparison with the browser's: the page
// view the player shows, painted into a PNG on the offscreen platform.
//   grab_player_page PAGE OUTPUT.png
#include <filesystem>
#include <iostream>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "pageview/qt/kit_fonts.h"
#include "player/core/page_loading.h"
#include "player/qt/page_view.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: grab_player_page PAGE OUTPUT.png\n";
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    quom::LoadKitFonts();
    quom::LoadedPage loaded = quom::LoadPage(std::filesystem::path(argv[1]));
    if (loaded.page == nullptr) {
        std::cerr << loaded.error << "\n";
        return 1;
    }
    const quom::PageView view(std::move(loaded.page));
    QImage image(view.size(), QImage::Format_RGB32);
    {
        QPainter painter(&image);
        view.Paint(painter);
    }
    if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) return 1;
    return 0;
}
