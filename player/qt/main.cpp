// run.exe, the kit's page player: shows "firstpag.qmx" from the current folder, or
// the page file named by the one argument, and carries out its items' actions. Started
// by a package with --temporary-folder FOLDER, it removes the folder the package
// extracted into for this run when it ends (run_folder.h).
#include <cstdio>
#include <string>
#include <vector>

#include <QFile>
#include <QGuiApplication>
#include <QTimer>

#include "editor/page/player_interface.h"
#include "pageview/qt/kit_fonts.h"
#include "pageview/qt/model_text.h"
#include "player/core/player_title.h"
#include "player/core/run_folder.h"
#include "player/qt/ending_signals.h"
#include "player/qt/message_box.h"
#include "player/qt/page_accessible.h"
#include "player/qt/player_window.h"
#include "player/qt/system_devices.h"

namespace {

// Shows the page and runs the window until the player ends; the exit status.
int Play(const QString& page, bool full_screen) {
    const auto sound = quom::MakeSystemSound();
    const auto midi = quom::MakeSystemMidi();
    const auto cd = quom::MakeSystemCdDrive();
    quom::PlayerWindow window(quom::Devices{*sound, *midi, *cd});
    window.setTitle(QString::fromStdString(quom::PlayerTitle(
        quom::ToPath(QCoreApplication::applicationDirPath()), quom::ToPath(page))));
    const QString error = window.ShowPageFile(page);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "run.exe: %s\n", error.toLocal8Bit().constData());
        std::fflush(stderr);
        // The box is shown from the event loop, which also ends the player on a signal.
        quom::MessageBox box(quom::MessageBox::Kind::Failure,
                             QString::fromLatin1(quom::kPlayerTitle), error, nullptr);
        QObject::connect(&box, &quom::MessageBox::Finished, [] { QGuiApplication::quit(); });
        box.show();
        QGuiApplication::exec();
        return 1;
    }
    window.show();
    if (full_screen) window.SetFullScreen(true);
    return QGuiApplication::exec();
}

}  // namespace

int main(int argc, char* argv[]) {
    // A package's run: its folder goes when the player ends, and the folders of earlier
    // runs that nothing uses any more go once the page shows. The folder is claimed
    // before Qt starts, which ends the player at once where no display can be opened:
    // the fatal message then removes it (nobody else would).
    static quom::RunFolder run_folder;
    const std::string named_folder =
        quom::ReadPlayerArguments(std::vector<std::string>(argv + 1, argv + argc)).temporary_folder;
    if (!named_folder.empty()) {
        run_folder.Claim(quom::TemporaryRoot(), named_folder);
        quom::OnFatalMessage([] { run_folder.End(); });
    }

    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QString::fromLatin1(quom::kPlayerTitle));
    quom::LoadKitFonts();
    quom::InstallPageAccessibility();
    quom::QuitOnEndingSignals();

    std::vector<std::string> words;  // as the system gave them, without Qt's own options
    for (const QString& word : QGuiApplication::arguments().mid(1))
        words.push_back(QFile::encodeName(word).toStdString());
    const quom::PlayerArguments given = quom::ReadPlayerArguments(words);
    if (!given.error.empty()) {
        std::fprintf(stderr, "run.exe: %s\nusage: run.exe [%s] [%s FOLDER] [PAGE]\n",
                     given.error.c_str(), quom::kFullScreenOption, quom::kTemporaryFolderOption);
        return 2;
    }

    if (!given.temporary_folder.empty()) {
        QTimer::singleShot(0, [] { quom::SweepStaleRunFolders(quom::TemporaryRoot()); });
    }
    const int status =
        Play(given.page.empty() ? QString::fromLatin1(quom::kFirstPageName)
                                : QFile::decodeName(QByteArray::fromStdString(given.page)),
             given.full_screen);
    run_folder.End();
    return status;
}
