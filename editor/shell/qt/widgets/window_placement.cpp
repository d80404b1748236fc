/*
 * Positions and frames top-level windows. Centring moves the whole frame, title bar included, to
 * the middle of the screen's available area. The fixed-dialog setup keeps only the close box in
 * the title bar.
 */
#include "editor/shell/qt/widgets/window_placement.h"

#include <QScreen>

namespace quom {

void CentreOnScreen(QWidget* window) {
    const QScreen* screen = window->screen();
    if (screen == nullptr) return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

void MakeFixedDialog(QWidget* dialog, int client_width, int client_height) {
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    dialog->setFixedSize(client_width, client_height);
}

}  // namespace quom
