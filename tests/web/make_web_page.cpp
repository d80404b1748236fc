// The web target on its own, for the browser tests and the benchmark: writes the
// HTML file of a folder of pages and prints the summary, as comp.exe does.
//   make_web_page FOLDER FIRST_PAGE OUTPUT
#include <cstdio>
#include <iostream>

#include <QApplication>

#include "web_target.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: make_web_page FOLDER FIRST_PAGE OUTPUT\n";
        return 2;
    }
    // No window is shown; the offscreen platform works without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    quom::web::WebSummary summary;
    std::string error;
    if (!quom::web::BuildWebPage({argv[1], argv[2], argv[3]}, &summary, &error)) {
        std::cerr << "make_web_page: " << error << "\n";
        return summary.check.Ok() ? 2 : 1;
    }
    std::cout << quom::web::DescribeWebSummary(summary);
    return 0;
}
