/*
 * Sets up each editor dialog as an ownerless, modal, fixed-size window in the window font. The
 * dialog is re-centred every time it is shown, before Qt's own show handling runs.
 */
#include "editor/shell/qt/widgets/fixed_dialog.h"

#include "editor/shell/qt/widgets/editor_fonts.h"
#include "editor/shell/qt/widgets/window_placement.h"

namespace quom {

FixedDialog::FixedDialog(const QString& caption, int client_width, int client_height)
    : QDialog(nullptr) {
    setWindowTitle(caption);
    setFont(WindowFont());
    setModal(true);
    MakeFixedDialog(this, client_width, client_height);
}

void FixedDialog::showEvent(QShowEvent* event) {
    CentreOnScreen(this);
    QDialog::showEvent(event);
}

}  // namespace quom
