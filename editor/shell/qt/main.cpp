// Visual Quom++: the page editor.
#include <QApplication>

#include "editor/page/atomic_file.h"
#include "editor/shell/qt/dialogs.h"
#include "editor/shell/qt/editor_windows.h"
#include "editor/shell/qt/qt_dialogs.h"
#include "editor/shell/qt/widgets/art.h"

// Starts the Qt editor: the file size rule is set first, then the program's name, art and icon,
// then the dialogs and the windows, and the main window is shown before the event loop runs.
int main(int argc, char* argv[]) {
    quom::ReportFileSizeLimitAsWriteError();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(quom::kProgramTitle));
    quom::InitArt();
    QApplication::setWindowIcon(quom::ProgramIcon());

    quom::QtDialogs dialogs;
    quom::EditorWindows windows(dialogs);
    // The dialogs get the main window only now, because the windows are built with the dialogs.
    dialogs.SetParent(windows.form1());
    windows.form1()->show();
    return QApplication::exec();
}
