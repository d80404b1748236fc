/*
 * Holds the shown PageView and drives it from input and from the core's ActionRunner, for which
 * the window is the PlayerHost. ShowPage loads a file, announces PageLeaving while the old view
 * still exists, replaces the view, resets focus and press state, sizes the window and announces
 * PageShown; the other methods read view_ and so only ever see the current page. Mouse clicks and
 * Enter or Space on the focused item go to RunItem, which hands the item's name and action to the
 * runner. Host calls show message boxes, open files or start programs through Qt's services and
 * answer with Answer values.
 */
#include "player/qt/player_window.h"

#include <algorithm>

#include <QAccessible>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include "editor/page/page_showing.h"
#include "pageview/qt/model_text.h"
#include "player/core/page_loading.h"
#include "player/qt/bell.h"
#include "player/qt/page_painting.h"

namespace quom {

namespace {

QString Shown(const std::filesystem::path& path) {
    // Messages name files with the platform's own separators.
    return QDir::toNativeSeparators(FromPath(path));
}

}  // namespace

// runner_ takes files_ by reference; files_ is declared before runner_, so it is built first.
PlayerWindow::PlayerWindow(Devices devices) : runner_(*this, devices, files_) {
    setObjectName(QStringLiteral("Player"));
    setTitle(QString::fromLatin1(kPlayerTitle));
}

QString PlayerWindow::ShowPageFile(const QString& file) {
    // A relative file name is resolved against the current folder before loading.
    const Answer answer = ShowPage(ToPath(QFileInfo(file).absoluteFilePath()));
    return QString::fromStdString(answer.detail);
}

Answer PlayerWindow::ShowPage(const std::filesystem::path& file) {
    LoadedPage loaded = LoadPage(file);
    // On a load failure the current page stays as it was and the loader's error is returned.
    if (!loaded.page) return Answer::Error(loaded.error);
    // The old page goes now, with its items and pictures: an action showing page
    // after page must not keep every one until it ends. No page is on the stack here,
    // as the runner starts its actions from the event loop, never inside a click.
    const bool had_focus = focused_ != nullptr;
    // A window the person enlarged stays as large for the next page.
    const bool enlarged = view_ && QRasterWindow::size() != view_->size();
    // These point into the old page's items, so they are cleared before that page is destroyed.
    focused_ = nullptr;
    focus_order_.clear();
    pressed_ = nullptr;
    // Emitted while view_ still holds the old page, so accessibility can drop its items first.
    if (view_) emit PageLeaving();
    view_.reset();
    view_ = std::make_unique<PageView>(std::move(loaded.page));
    connect(view_.get(), &PageView::Changed, this, [this] { update(); });
    focus_order_ = FocusOrder(view_->page());
    // The window is the page's size, or larger when the person made it so: it never
    // shows less than the whole page.
    const QSize size = view_->size();
    setMinimumSize(size);
    // Maximised and full screen keep their size. Otherwise an enlarged window keeps its size but
    // grows to fit the new page: a 800x600 window showing a 400x300 page becomes 900x600 for a
    // 900x500 page.
    if (!(windowStates() & (Qt::WindowFullScreen | Qt::WindowMaximized)))
        resize(enlarged ? QRasterWindow::size().expandedTo(size) : size);
    update();
    page_folder_ = file.parent_path();
    emit PageShown();
    // Focus was on the old page and is now gone, which is reported only if there was any.
    if (had_focus) emit FocusMoved();
    return Answer::Ok();
}

void PlayerWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (view_) PaintPage(painter, *view_, size(), focused_);
}

QAccessibleInterface* PlayerWindow::accessibleRoot() const {
    return QAccessible::queryAccessibleInterface(const_cast<PlayerWindow*>(this));
}

PageFit PlayerWindow::Fit() const {
    return view_ ? FitOn(*view_, size()) : PageFit{};
}

const PageView::Shown* PlayerWindow::ItemAt(const QPointF& point) const {
    if (!view_) return nullptr;
    const QPoint at = point.toPoint();
    int x = 0;
    int y = 0;
    // Where ToPage reports failure the point hits no item.
    if (!Fit().ToPage(at.x(), at.y(), x, y)) return nullptr;
    return view_->ItemAt(QPoint(x, y));
}

void PlayerWindow::RunItem(const PageItem& item) {
    runner_.Run(item.name, item.action);
}

void PlayerWindow::Focus(const PageItem* item) {
    // Setting the same item again repaints and signals nothing.
    if (item == focused_) return;
    focused_ = item;
    update();
    emit FocusMoved();
}

void PlayerWindow::MoveFocus(int step) {
    if (focus_order_.empty()) return;
    const auto count = static_cast<int>(focus_order_.size());
    const auto at = std::find(focus_order_.begin(), focus_order_.end(), focused_);
    int next = 0;
    if (at == focus_order_.end()) {
        // With no item focused, forward starts at the first and backward at the last. Otherwise it
        // wraps: of 3 items, index 0 with step -1 gives (0 - 1 + 3) % 3 = 2.
        next = step > 0 ? 0 : count - 1;
    } else {
        next = (static_cast<int>(at - focus_order_.begin()) + step + count) % count;
    }
    Focus(focus_order_[static_cast<std::size_t>(next)]);
}

bool PlayerWindow::IsFullScreen() const {
    return windowStates() & Qt::WindowFullScreen;
}

void PlayerWindow::SetFullScreen(bool on) {
    if (on == IsFullScreen()) return;
    if (on) {
        // The window takes the screen itself too: without a window manager (a kiosk's X
        // server) nothing else would.
        normal_geometry_ = geometry();
        // The window geometry is saved first so that leaving full screen can restore it.
        if (screen() != nullptr) setGeometry(screen()->geometry());
        showFullScreen();
    } else {
        showNormal();
        // normal_geometry_ is only valid after the window has once gone full screen.
        if (normal_geometry_.isValid()) setGeometry(normal_geometry_);
    }
}

void PlayerWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Tab:
            MoveFocus(event->modifiers() & Qt::ShiftModifier ? -1 : 1);
            break;
        case Qt::Key_Backtab:
            MoveFocus(-1);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // Auto-repeat is ignored, so holding the key down clicks only once.
            if (focused_ != nullptr && !event->isAutoRepeat()) RunItem(*focused_);
            break;
        case Qt::Key_F11:
            SetFullScreen(!IsFullScreen());
            break;
        case Qt::Key_Escape:
            // Leaves full screen; never ends the page (Exit is the page's own).
            SetFullScreen(false);
            break;
        default:
            // Returns without accept so keys the window does not use go on to Qt's default
            // handling.
            QRasterWindow::keyPressEvent(event);
            return;
    }
    event->accept();
}

void PlayerWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const PageView::Shown* shown = ItemAt(event->position());
    // A press off every item clears pressed_, so the following release clicks nothing.
    pressed_ = shown != nullptr ? shown->item : nullptr;
}

void PlayerWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const PageView::Shown* shown = ItemAt(event->position());
    const PageItem* pressed = pressed_;
    pressed_ = nullptr;
    // A click needs press and release on the same item; releasing elsewhere cancels it.
    if (shown != nullptr && shown->item == pressed) RunItem(*pressed);
}

void PlayerWindow::mouseMoveEvent(QMouseEvent* event) {
    const bool on_item = ItemAt(event->position()) != nullptr;
    setCursor(on_item ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void PlayerWindow::ShowBox(MessageBox::Kind kind, const QString& text,
                           std::function<void()> closed) {
    auto* box = new MessageBox(kind, title(), text, this);
    // The box goes once its closing has been told, not while it is telling it.
    connect(box, &MessageBox::Finished, this, [box, closed = std::move(closed)] {
        // deleteLater lets the box finish emitting Finished before it is destroyed.
        box->deleteLater();
        closed();
    });
    box->show();
}

void PlayerWindow::ShowMessage(std::string_view page_text, std::function<void()> closed) {
    ShowBox(MessageBox::Kind::Message, FromModelText(page_text), std::move(closed));
}

void PlayerWindow::ShowFailure(const std::string& text, std::function<void()> closed) {
    ShowBox(MessageBox::Kind::Failure, QString::fromStdString(text), std::move(closed));
}

Answer PlayerWindow::Minimize() {
    showMinimized();
    return Answer::Ok();
}

void PlayerWindow::Beep() {
    RingBell();
}

void PlayerWindow::Exit() {
    close();
    // Ends the event loop with code 0 after closing the window.
    QGuiApplication::exit(0);
}

void PlayerWindow::After(int ms, std::function<void()> then) {
    QTimer::singleShot(ms, this, std::move(then));
}

Answer PlayerWindow::Open(const std::filesystem::path& file, const std::filesystem::path& folder) {
    const QFileInfo info(FromPath(file));
    // An executable file is started as a program; any other file goes to the desktop's handler for
    // it.
    if (info.isFile() && info.isExecutable()) return StartProgram(file, {}, folder);
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(info.filePath()))) {
        return Answer::Error("no application opens " + Shown(file).toStdString());
    }
    return Answer::Ok();
}

Answer PlayerWindow::StartProgram(const std::filesystem::path& program,
                                  const std::vector<std::string>& arguments,
                                  const std::filesystem::path& folder) {
    QString found = FromPath(program);
    // A bare program name is looked up on the search path; a path with any folder part is used as
    // it stands.
    if (!program.has_parent_path()) {
        found = QStandardPaths::findExecutable(found);
        if (found.isEmpty()) {
            return Answer::Error("no program " + FromPath(program).toStdString() +
                                 " in the page's folder or on the search path");
        }
    }
    QStringList words;
    for (const std::string& argument : arguments) words << QString::fromStdString(argument);
    // Started detached in the given folder; it does not end with the player.
    if (!QProcess::startDetached(found, words, FromPath(folder))) {
        return Answer::Error("cannot start " + QDir::toNativeSeparators(found).toStdString());
    }
    return Answer::Ok();
}

}  // namespace quom
