// A part of the player's window that holds no parts of its own (a page's item, a box's
// text or button), as a screen reader asks for it: what such a part answers about
// children, relations and editing is the same for all of them.
#pragma once

#include <QAccessible>
#include <QAccessibleInterface>

namespace quom {

class AccessibleLeaf : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation) const override {
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
};

}  // namespace quom
