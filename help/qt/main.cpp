// help.exe, the kit's help program: the manual, HTML files beside the program.
#include <QApplication>

#include "help/qt/help_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("help.exe"));
    // The manual lies beside help.exe, wherever it is started from.
    quom::HelpWindow window(QCoreApplication::applicationDirPath());
    window.show();
    return app.exec();
}
