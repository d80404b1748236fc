// The editor's drawing of a page, for the page-looks bench: the editor's own windows
// over the scripted dialog layer, the page opened with the editor's Open command, and
// the design surface grabbed on the offscreen platform.
//   editor_page_grab PAGE OUTPUT.png
#include <iostream>

#include <QApplication>
#include <QPixmap>
#include <QTemporaryDir>

#include "editor/shell/qt/design_surface.h"
#include "editor/shell/qt/editor_windows.h"
#include "pageview/qt/model_text.h"
#include "tests/editor/scripted_dialogs.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: editor_page_grab PAGE OUTPUT.png\n";
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QTemporaryDir program_folder;
    quom::ScriptedDialogs dialogs;
    quom::EditorWindows windows(
        dialogs, [&] { return quom::ToPath(program_folder.path() + QStringLiteral("/quom")); });
    quom::TForm1* form = windows.form1();
    form->show();
    QApplication::processEvents();
    dialogs.files.push_back(QString::fromLocal8Bit(argv[1]));
    form->EmptyButton2Click();
    QApplication::processEvents();
    for (const auto& shown : dialogs.shown) {
        if (shown.kind == quom::ScriptedDialogs::Kind::Error) {
            std::cerr << "editor_page_grab: " << shown.text.toStdString() << "\n";
            return 1;
        }
    }
    if (!form->Panel1()->grab().save(QString::fromLocal8Bit(argv[2]), "PNG")) return 1;
    return 0;
}
