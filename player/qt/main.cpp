// run.exe, the kit's page player: shows "firstpag.qmx" from the current folder, or
// the page file named by the one argument, and carries out its items' actions.
#include <cstdio>

#include <QApplication>
#include <QMessageBox>

#include "kit_fonts.h"
#include "player_interface.h"
#include "player_window.h"
#include "system_devices.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(quom::kPlayerTitle));
    quom::LoadKitFonts();

    const QStringList arguments = QApplication::arguments();
    const QString page =
        arguments.size() > 1 ? arguments.at(1) : QString::fromLatin1(quom::kFirstPageName);

    const auto sound = quom::MakeSystemSound();
    const auto midi = quom::MakeSystemMidi();
    const auto cd = quom::MakeSystemCdDrive();
    quom::PlayerWindow window(quom::Devices{*sound, *midi, *cd});
    const QString error = window.ShowPageFile(page);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "run.exe: %s\n", error.toLocal8Bit().constData());
        QMessageBox::critical(nullptr, QString::fromLatin1(quom::kPlayerTitle), error);
        return 1;
    }
    window.show();
    return QApplication::exec();
}
