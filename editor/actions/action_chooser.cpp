/*
 * Makes an editable combo box listing every ActionTable entry, empty at start, that passes the
 * chosen item's text to the callback.
 */
#include "action_chooser.h"

#include "action_table.h"
#include "model_text.h"

namespace quom {

QComboBox* MakeActionChooser(QWidget* parent, std::function<void(const QString&)> chosen) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("ComboBox1"));
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    for (const ActionEntry& action : ActionTable) combo->addItem(FromModelText(action.entry));
    combo->setCurrentIndex(-1);
    QObject::connect(
        combo, &QComboBox::activated, combo,
        [combo, chosen = std::move(chosen)](int index) { chosen(combo->itemText(index)); });
    return combo;
}

}  // namespace quom
