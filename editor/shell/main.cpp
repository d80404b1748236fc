// Visual Quom++: the page editor.
#include <QApplication>
#include <csignal>

#include "art.h"
#include "dialogs.h"
#include "editor_windows.h"
#include "qt_dialogs.h"

int main(int argc, char* argv[]) {
#ifdef SIGXFSZ
    // A file size limit makes a write fail and be reported, not end the program with a
    // temporary file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(quom::kProgramTitle));
    quom::InitArt();
    QApplication::setWindowIcon(quom::ProgramIcon());

    quom::QtDialogs dialogs;
    quom::EditorWindows windows(dialogs);
    dialogs.SetParent(windows.form1());
    windows.form1()->show();
    return QApplication::exec();
}
