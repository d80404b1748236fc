// The action chooser: an editable combo box listing the entries of the action table,
// as the main window's "On Click:" row and the event editor both show it.
#pragma once

#include <functional>

#include <QComboBox>
#include <QString>

namespace quom {

// A chooser with the 22 entries in table order and an empty field. Typing never adds
// an entry; choosing one, also the one already shown, calls chosen with its text. The
// mouse wheel over the closed chooser changes nothing.
QComboBox* MakeActionChooser(QWidget* parent, std::function<void(const QString&)> chosen);

}  // namespace quom
