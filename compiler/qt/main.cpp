// comp.exe, the kit's compiler: a folder of pages into a Tovo package or a web page.
// Without arguments it opens its window; with them it works on the command line.
#include <QApplication>
#include <QStringList>
#include <iostream>

#include "compiler/comp_cli.h"
#include "compiler/qt/compiler_window.h"
#include "compiler/web/web_target.h"
#include "editor/page/atomic_file.h"
#include "pageview/qt/model_text.h"

int main(int argc, char** argv) {
    quom::ReportFileSizeLimitAsWriteError();
    const std::vector<quom::CompileTarget> targets{
        quom::LinuxPackageTarget(), quom::WindowsPackageTarget(), quom::web::WebPageTarget()};
    if (argc > 1) {
        const std::vector<std::string> args(argv + 1, argv + argc);
        const quom::CompileTarget* target = quom::ChosenTarget(targets, args);
        if (target == nullptr || !target->draws) {
            QCoreApplication app(argc, argv);
            return quom::RunCommandLine(args, QCoreApplication::applicationDirPath().toStdString(),
                                        std::cout, std::cerr, targets,
                                        quom::StandardErrorTerminal());
        }
        // A target that draws pictures and measures captions as the player does needs a
        // GUI application; no window is shown, so the offscreen platform serves unless
        // another one is asked for, and no display is needed.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return quom::RunCommandLine(args, QCoreApplication::applicationDirPath().toStdString(),
                                    std::cout, std::cerr, targets, quom::StandardErrorTerminal());
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("comp.exe"));
    const std::filesystem::path here = quom::ToPath(QCoreApplication::applicationDirPath());
    const quom::PersonPlaces places = quom::PlacesOf(here);
    quom::CompilerWindow window(quom::DefaultCompileOptions(here), places,
                                quom::FromPath(quom::StartPagesFolder(places)), targets);
    window.StartFrom(quom::CompileMemoryFile());
    window.show();
    return app.exec();
}
