// Caption widths as the web writer measures them from the face file, against the Linux
// player's (Qt's QFontMetrics with full hinting): how many are the same, how many
// within a pixel, the largest difference, and the pixel sizes and line heights.
//
// usage: QT_QPA_PLATFORM=offscreen build/default/bench/caption_widths_bench [--list]
// --list prints each width that differs.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>

#include "compiler/web/caption_metrics.h"
#include "compiler/web/item_font_file.h"
#include "pageview/qt/item_fonts.h"
#include "pageview/qt/kit_fonts.h"

int main(int argc, char** argv) {
    const bool list = argc > 1 && std::string(argv[1]) == "--list";
    QGuiApplication app(argc, argv);
    quom::LoadKitFonts();
    const quom::web::CaptionMetrics metrics(quom::web::ItemFontFile().bytes);
    // Plain words, accented ones, kerned pairs and ligatures, as captions hold them.
    const char32_t* captions[] = {U"Hello",
                                  U"Next page",
                                  U"Crème brûlée, naïve café",
                                  U"AVAWAY To",
                                  U"W.A.Y.",
                                  U"fi ffl office",
                                  U"Quit",
                                  U"Übung für Öl",
                                  U"Quom kit player 123",
                                  U"Ångström über naïve"};
    int widths = 0, same = 0, within_one = 0, largest = 0, lines = 0, same_lines = 0;
    for (int points = 6; points <= 40; ++points) {
        const QFont font = quom::ItemFont(points);
        const quom::web::FontLook look = metrics.Look(points);
        ++lines;
        same_lines += look.pixels == QFontInfo(font).pixelSize() &&
                      look.line_height == QFontMetrics(font).height();
        for (const char32_t* caption : captions) {
            const int ours = metrics.Width(caption, points);
            const int qt = QFontMetrics(font).horizontalAdvance(QString::fromUcs4(caption));
            const int difference = std::abs(ours - qt);
            ++widths;
            same += difference == 0;
            within_one += difference <= 1;
            if (difference > largest) largest = difference;
            if (difference != 0 && list)
                std::printf("%2d points: %4d here, %4d Qt: %s\n", points, ours, qt,
                            QString::fromUcs4(caption).toUtf8().constData());
        }
    }
    std::printf(
        "widths: %d of %d the same, %d within 1 pixel, largest difference %d pixels\n"
        "pixel sizes and line heights: %d of %d sizes the same (6 to 40 points)\n",
        same, widths, within_one, largest, same_lines, lines);
    return 0;
}
