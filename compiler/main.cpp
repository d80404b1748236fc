// comp.exe, the kit's compiler: a folder of pages into a Tovo package. Without
// arguments it opens its window; with them it works on the command line.
#include <QApplication>
#include <QDir>
#include <QStringList>
#include <iostream>

#include "atomic_file.h"
#include "comp_cli.h"
#include "compiler_window.h"

int main(int argc, char** argv) {
    quom::ReportFileSizeLimitAsWriteError();
    if (argc > 1) {
        QCoreApplication app(argc, argv);
        std::vector<std::string> args(argv + 1, argv + argc);
        return quom::RunCommandLine(args, QCoreApplication::applicationDirPath().toStdString(),
                                    std::cout, std::cerr);
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("comp.exe"));
    const QString here = QCoreApplication::applicationDirPath();
    const QString kit = QDir::cleanPath(here + QStringLiteral("/.."));
    quom::CompilerWindow window(quom::DefaultCompileOptions(here.toStdString()),
                                quom::StartFolder(kit));
    window.show();
    return app.exec();
}
