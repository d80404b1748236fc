/*
 * Gives Qt's accessibility a tree for the player. MakeInterface, installed once as a factory by
 * InstallPageAccessibility, answers a PlayerWindow with a WindowAccessible and a MessageBox with
 * MakeBoxAccessible's interface. WindowAccessible builds one ItemAccessible per shown item of the
 * current view on first demand, sorted into reading order and registered with QAccessible, and
 * deletes them all when the window emits PageLeaving, so the next query builds the new page's set.
 * It also turns PageShown into a reorder event and FocusMoved into a focus event for the focused
 * item. Each ItemAccessible reads its name, box, role and state back from the view through its
 * PageItem pointer.
 */
#include "player/qt/page_accessible.h"

#include <algorithm>
#include <vector>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QGuiApplication>
#include <QPointer>

#include "editor/page/page_access.h"
#include "pageview/qt/model_text.h"
#include "player/qt/accessible_leaf.h"
#include "player/qt/box_accessible.h"
#include "player/qt/message_box.h"
#include "player/qt/player_window.h"

namespace quom {

namespace {

// One shown item. Items are no QObjects: the window's interface makes and registers
// one per shown item and deletes them before their page goes; one outliving its page
// or window is invalid and reads nothing.
class ItemAccessible final : public AccessibleLeaf {
  public:
    ItemAccessible(PlayerWindow* window, const PageItem& item)
        : window_(window), view_(window->view()), item_(&item) {}

    const PageItem* item() const { return item_; }

    bool isValid() const override {
        // Comparing the window's current view with the remembered one makes an item of a previous
        // page invalid while its window lives on: ShowPage destroys the old PageView, so this
        // QPointer goes null and the test fails.
        return !window_.isNull() && !view_.isNull() && window_->view() == view_.data();
    }
    QWindow* window() const override { return window_; }
    QAccessibleInterface* parent() const override {
        return window_.isNull() ? nullptr : QAccessible::queryAccessibleInterface(window_.data());
    }
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override {
        // Only buttons offer the action interface; labels and graphics answer null, so no press
        // action is offered on them.
        if (type == QAccessible::ActionInterface && isValid() && role() == QAccessible::Button)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // QAccessibleActionInterface
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    // The item as the page shows it; null when invalid.
    const PageView::Shown* Shown() const {
        if (!isValid()) return nullptr;
        // Looked up on each call rather than held, so text and box follow the changes ShowClock
        // makes to clock labels.
        for (const PageView::Shown& shown : view_->items())
            if (shown.item == item_) return &shown;
        return nullptr;
    }

    QPointer<PlayerWindow> window_;
    QPointer<PageView> view_;
    const PageItem* item_;
};

// The page's window; its children are the shown items of the page it shows now.
class WindowAccessible final : public QAccessibleInterface {
  public:
    explicit WindowAccessible(PlayerWindow* window) : window_(window) {
        // The lambdas capture this; the destructor disconnects them so the window never calls back
        // into a deleted interface.
        connections_ = {
            QObject::connect(window, &PlayerWindow::PageLeaving, [this] { Forget(); }),
            QObject::connect(window, &PlayerWindow::PageShown, [this] { Reordered(); }),
            QObject::connect(window, &PlayerWindow::FocusMoved, [this] { TellFocus(); })};
    }
    ~WindowAccessible() override {
        for (const QMetaObject::Connection& connection : connections_)
            QObject::disconnect(connection);
    }

    bool isValid() const override { return !window_.isNull(); }
    QObject* object() const override { return window_; }
    QWindow* window() const override { return window_; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(qGuiApp);
    }
    QAccessibleInterface* child(int index) const override {
        const auto& items = Items();
        // Any index outside the current item list, negative included, yields null.
        return index >= 0 && index < static_cast<int>(items.size()) ? items[index] : nullptr;
    }
    int childCount() const override { return static_cast<int>(Items().size()); }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto& items = Items();
        const auto at = std::find(items.begin(), items.end(), child);
        return at == items.end() ? -1 : static_cast<int>(at - items.begin());
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // Each item's rect() is in global screen coordinates, so x and y are compared as global
        // coordinates too.
        for (QAccessibleInterface* item : Items())
            if (item->rect().contains(x, y)) return item;
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        if (window_.isNull() || window_->Focused() == nullptr) return nullptr;
        return Of(window_->Focused());
    }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation) const override {
        return {};
    }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name && !window_.isNull() ? window_->title() : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return window_.isNull() ? QRect() : window_->geometry(); }
    QAccessible::Role role() const override { return QAccessible::Window; }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (window_.isNull()) return state;
        state.active = window_->isActive();
        state.focusable = true;
        state.focused = window_->isActive();
        state.invisible = !window_->isVisible();
        return state;
    }

  private:
    // The items in reading order (top to bottom, then left to right), made once per
    // page.
    const std::vector<ItemAccessible*>& Items() const {
        // made_, not an empty items_, marks the list as built, so a page with no shown items is
        // not scanned on every call; with no view yet nothing is marked and a later call tries
        // again.
        if (made_ || window_.isNull() || window_->view() == nullptr) return items_;
        made_ = true;
        std::vector<const PageItem*> shown;
        for (const PageView::Shown& item : window_->view()->items()) shown.push_back(item.item);
        // stable_sort keeps the view's bottom-first order among items at the same top and left.
        // Example: items at (top 10, left 50), (10, 5) and (2, 80) read as (2, 80), (10, 5), (10,
        // 50).
        std::stable_sort(shown.begin(), shown.end(), [](const PageItem* a, const PageItem* b) {
            return a->top != b->top ? a->top < b->top : a->left < b->left;
        });
        for (const PageItem* item : shown) {
            auto* made = new ItemAccessible(window_.data(), *item);
            // Registering gives each item a unique id; Forget deletes them through that id.
            QAccessible::registerAccessibleInterface(made);
            items_.push_back(made);
        }
        return items_;
    }
    ItemAccessible* Of(const PageItem* item) const {
        for (ItemAccessible* shown : Items())
            if (shown->item() == item) return shown;
        return nullptr;
    }
    // Runs on PageLeaving, while view() is still the old page, so no ItemAccessible keeps a
    // PageItem pointer past its page; clearing made_ lets Items() build the next page's list.
    void Forget() {
        for (ItemAccessible* item : items_)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(item));
        items_.clear();
        made_ = false;
    }
    void Reordered() {
        // Tells clients that the window's children changed, so they query the new page's items.
        QAccessibleEvent changed(window_.data(), QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&changed);
    }
    void TellFocus() {
        if (window_.isNull() || window_->Focused() == nullptr) return;
        // Of may build the item list here if this is the page's first query.
        if (ItemAccessible* item = Of(window_->Focused())) {
            QAccessibleEvent focus(item, QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        }
    }

    QPointer<PlayerWindow> window_;
    std::vector<QMetaObject::Connection> connections_;
    mutable std::vector<ItemAccessible*> items_;
    mutable bool made_ = false;
};

QString ItemAccessible::text(QAccessible::Text t) const {
    const PageView::Shown* shown = Shown();
    if (t != QAccessible::Name || shown == nullptr) return QString();
    // A label reads as it shows (a clock: the time now).
    if (item_->kind == ItemKind::Label) return shown->text;
    // Buttons and pictures are named by AccessibleName from the page model, converted to a
    // QString.
    return FromModelText(AccessibleName(*item_));
}

QRect ItemAccessible::rect() const {
    const PageView::Shown* shown = Shown();
    if (shown == nullptr) return QRect();
    const PageFit fit = window_->Fit();
    // The item's page box is scaled and offset by the window's fit, then moved to screen
    // coordinates. Example: fit left 40, top 0, scale 2 and box (10, 5, 30, 12) give (60, 10, 60,
    // 24) in the window.
    const QRect on_window(fit.left + static_cast<int>(shown->box.left() * fit.scale),
                          fit.top + static_cast<int>(shown->box.top() * fit.scale),
                          static_cast<int>(shown->box.width() * fit.scale + 0.5),
                          static_cast<int>(shown->box.height() * fit.scale + 0.5));
    return QRect(window_->mapToGlobal(on_window.topLeft()), on_window.size());
}

QAccessible::Role ItemAccessible::role() const {
    // Whatever TakesFocus accepts is a button whatever its kind; otherwise a label is text and
    // anything else a graphic.
    if (TakesFocus(*item_)) return QAccessible::Button;
    return item_->kind == ItemKind::Label ? QAccessible::StaticText : QAccessible::Graphic;
}

QAccessible::State ItemAccessible::state() const {
    QAccessible::State state;
    if (!isValid()) {
        state.invisible = true;
        return state;
    }
    if (role() == QAccessible::Button) {
        state.focusable = true;
        // Focus is a pointer comparison with the window's focused item, so only the one item Tab
        // reached reports focused.
        state.focused = window_->Focused() == item_;
    }
    return state;
}

void ItemAccessible::doAction(const QString& name) {
    // Presses through the same path as a click, and only while the item still belongs to the shown
    // page.
    if (name == pressAction() && isValid()) window_->RunItem(*item_);
}

QAccessibleInterface* MakeInterface(const QString&, QObject* object) {
    if (auto* window = qobject_cast<PlayerWindow*>(object)) return new WindowAccessible(window);
    if (auto* box = qobject_cast<MessageBox*>(object)) return MakeBoxAccessible(box);
    // Any other object gets null, leaving Qt to use its own interfaces for it.
    return nullptr;
}

}  // namespace

void InstallPageAccessibility() {
    // The static flag keeps a second call from installing the factory again.
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(MakeInterface);
}

}  // namespace quom
