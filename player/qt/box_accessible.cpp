/*
 * Builds what a screen reader walks for a MessageBox: one BoxAccessible for the box with two
 * BoxPart leaves, the text at index 0 and the OK button at index 1. The constructor registers both
 * parts with QAccessible and keeps their ids, and child, indexOfChild, childAt and focusChild
 * reach the parts only through those ids. Each interface holds the box by QPointer, so once the
 * box is gone they report invalid, empty text and empty rects. The box's destroyed signal deletes
 * the two registered parts.
 */
#include "player/qt/box_accessible.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QGuiApplication>
#include <QPointer>

#include "player/qt/accessible_leaf.h"
#include "player/qt/message_box.h"

namespace quom {

namespace {

// The box's text (0) or its OK button (1). Parts hold no object of their own: the
// box's interface registers them and deletes them when the box goes.
class BoxPart final : public AccessibleLeaf {
  public:
    // Only parts 0 and 1 are made, both by BoxAccessible's constructor.
    BoxPart(MessageBox* box, int part) : box_(box), part_(part) {}

    bool isValid() const override { return !box_.isNull(); }
    QWindow* window() const override { return box_; }
    QAccessibleInterface* parent() const override {
        return box_.isNull() ? nullptr : QAccessible::queryAccessibleInterface(box_.data());
    }
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name || box_.isNull()) return QString();
        return part_ == 0 ? box_->text() : QStringLiteral("OK");
    }
    QRect rect() const override {
        if (box_.isNull()) return QRect();
        const QRect on_box = part_ == 0 ? QRect(QPoint(0, 0), box_->size()) : box_->OkButton();
        // The part's rectangle is taken in box coordinates and moved to the screen by its top-left
        // corner; e.g. an OK button at (102, 72) on a box whose client area starts at (500, 300)
        // reports (602, 372) with its own 75 by 23 size.
        return QRect(box_->mapToGlobal(on_box.topLeft()), on_box.size());
    }
    QAccessible::Role role() const override {
        return part_ == 0 ? QAccessible::StaticText : QAccessible::Button;
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = box_.isNull() || !box_->isVisible();
        // The OK button has the keyboard: Enter and Space press it.
        state.focusable = part_ == 1;
        // The button counts as focused only while the box's window is active, since the box itself
        // handles the keys that press it.
        state.focused = part_ == 1 && !box_.isNull() && box_->isActive();
        return state;
    }
    // Only the OK part hands out an action interface; the text part answers null, so a reader
    // finds nothing to press on it.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface && part_ == 1)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        // Finish ignores every call after the first, so a repeated press does nothing once the box
        // has closed.
        if (name == pressAction() && !box_.isNull()) box_->Finish();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    QPointer<MessageBox> box_;
    int part_;
};

class BoxAccessible final : public QAccessibleInterface {
  public:
    explicit BoxAccessible(MessageBox* box) : box_(box) {
        for (int part = 0; part < 2; ++part)
            ids_[part] = QAccessible::registerAccessibleInterface(new BoxPart(box, part));
        const QAccessible::Id text = ids_[0];
        const QAccessible::Id ok = ids_[1];
        // The lambda captures the two ids by value, so deleting the parts when the box is
        // destroyed needs nothing from this interface.
        QObject::connect(box, &QObject::destroyed, [text, ok] {
            QAccessible::deleteAccessibleInterface(text);
            QAccessible::deleteAccessibleInterface(ok);
        });
    }

    bool isValid() const override { return !box_.isNull(); }
    QObject* object() const override { return box_; }
    QWindow* window() const override { return box_; }
    QAccessibleInterface* parent() const override {
        // The box's parent in the tree is the application's interface, not a transient parent
        // window.
        return QAccessible::queryAccessibleInterface(qGuiApp);
    }
    QAccessibleInterface* child(int index) const override {
        return index == 0 || index == 1 ? QAccessible::accessibleInterface(ids_[index]) : nullptr;
    }
    int childCount() const override { return 2; }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int part = 0; part < 2; ++part)
            if (QAccessible::accessibleInterface(ids_[part]) == child) return part;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        QAccessibleInterface* ok = child(1);
        // The button is tested first because its rect lies inside the box; any other point, even
        // one outside the box, gives the text part. x and y are screen coordinates, like the
        // parts' rects.
        return ok != nullptr && ok->rect().contains(x, y) ? ok : child(0);
    }
    // Focus is always reported on the OK part, even when the box is inactive.
    QAccessibleInterface* focusChild() const override { return child(1); }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation) const override {
        return {};
    }
    QString text(QAccessible::Text t) const override {
        if (box_.isNull()) return QString();
        if (t == QAccessible::Name) return box_->title();
        if (t == QAccessible::Description) return box_->text();
        return QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return box_.isNull() ? QRect() : box_->geometry(); }
    QAccessible::Role role() const override { return QAccessible::AlertMessage; }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (box_.isNull()) return state;
        state.modal = true;
        state.active = box_->isActive();
        state.invisible = !box_->isVisible();
        return state;
    }

  private:
    QPointer<MessageBox> box_;
    // Zero until the constructor stores the two registered ids.
    QAccessible::Id ids_[2] = {};
};

}  // namespace

// Each call makes a new interface, which registers its own pair of parts.
QAccessibleInterface* MakeBoxAccessible(MessageBox* box) {
    return new BoxAccessible(box);
}

}  // namespace quom
