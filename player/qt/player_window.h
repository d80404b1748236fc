// The player's window: the shown page as its whole client area, sized to the page and
// painted on Qt GUI alone; full screen or enlarged, the page scaled to fit
// (page_painting.h). It carries out the items' actions through the core's runner and is
// its host. A press and release of the left button on an item clicks it; Tab and
// Shift+Tab move the keyboard through the items FocusOrder gives, Enter and Space click
// the one it is on.
#pragma once

#include <memory>

#include <QPointer>
#include <QRasterWindow>
#include <QString>

#include "editor/page/page_access.h"
#include "player/core/action_runner.h"
#include "player/core/file_system.h"
#include "player/core/player_host.h"
#include "player/qt/message_box.h"
#include "player/qt/page_view.h"

namespace quom {

class PlayerWindow final : public QRasterWindow, public PlayerHost {
    Q_OBJECT
  public:
    explicit PlayerWindow(Devices devices);

    PageView* view() const { return view_.get(); }
    ActionRunner& runner() { return runner_; }

    // Shows the page file; returns the reader's message, or an empty text.
    QString ShowPageFile(const QString& file);

    // The item the keyboard is on (Tab, Shift+Tab); null before the first Tab.
    const PageItem* Focused() const { return focused_; }
    // Puts the keyboard on item (one of FocusOrder's, or null for none).
    void Focus(const PageItem* item);
    // Carries out the item's action, as a click on it does.
    void RunItem(const PageItem& item);
    // Full screen, or back to a window (F11; Escape leaves it).
    void SetFullScreen(bool on);
    bool IsFullScreen() const;
    // Where the page lies in the window now.
    PageFit Fit() const;

    // What screen readers start from: the window's own interface (page_accessible.h).
    QAccessibleInterface* accessibleRoot() const override;

    // PlayerHost
    std::filesystem::path PageFolder() const override { return page_folder_; }
    Answer ShowPage(const std::filesystem::path& file) override;
    void ShowMessage(std::string_view page_text, std::function<void()> closed) override;
    void ShowFailure(const std::string& text, std::function<void()> closed) override;
    Answer Minimize() override;
    void Beep() override;
    void Exit() override;
    void After(int ms, std::function<void()> then) override;
    Answer Open(const std::filesystem::path& file, const std::filesystem::path& folder) override;
    Answer StartProgram(const std::filesystem::path& program,
                        const std::vector<std::string>& arguments,
                        const std::filesystem::path& folder) override;

  signals:
    // The page shown goes: view() is still its page.
    void PageLeaving();
    // A page is shown, view() its page.
    void PageShown();
    // The keyboard moved to another item (or to none).
    void FocusMoved();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void ShowBox(MessageBox::Kind kind, const QString& text, std::function<void()> closed);
    // Tab's step: +1 the next item, -1 the one before, wrapping round.
    void MoveFocus(int step);
    // The item under a point of the window; null where there is none.
    const PageView::Shown* ItemAt(const QPointF& point) const;

    SystemFileSystem files_;
    ActionRunner runner_;
    std::unique_ptr<PageView> view_;
    const PageItem* pressed_ = nullptr;
    const PageItem* focused_ = nullptr;
    std::vector<const PageItem*> focus_order_;
    QRect normal_geometry_;  // the window's before it went full screen
    std::filesystem::path page_folder_;
};

}  // namespace quom
