#include "editor/actions/qt/action_chooser.h"

#include <QWheelEvent>

#include "editor/actions/action_table.h"
#include "pageview/qt/model_text.h"

namespace quom {

namespace {

// Qt steps a closed combo box through its entries under the wheel and reports each as
// chosen, so rolling over the chooser would compose every entry it passed, the last
// one becoming the item's action. The wheel goes on to the window instead; in the
// open list it still scrolls, as that is the list's own.
class ActionChooser final : public QComboBox {
  public:
    explicit ActionChooser(QWidget* parent) : QComboBox(parent) {}

  protected:
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }
};

}  // namespace

QComboBox* MakeActionChooser(QWidget* parent, std::function<void(const QString&)> chosen) {
    auto* combo = new ActionChooser(parent);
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
