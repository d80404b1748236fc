#include "player_window.h"

#include <algorithm>

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include "bell.h"
#include "model_text.h"
#include "page_loading.h"
#include "page_showing.h"

namespace quom {

namespace {

QString Shown(const std::filesystem::path& path) {
    return QDir::toNativeSeparators(FromPath(path));
}

}  // namespace

PlayerWindow::PlayerWindow(Devices devices) : runner_(*this, devices, files_) {
    setObjectName(QStringLiteral("Player"));
    setTitle(QString::fromLatin1(kPlayerTitle));
}

QString PlayerWindow::ShowPageFile(const QString& file) {
    const Answer answer = ShowPage(ToPath(QFileInfo(file).absoluteFilePath()));
    return QString::fromStdString(answer.detail);
}

Answer PlayerWindow::ShowPage(const std::filesystem::path& file) {
    LoadedPage loaded = LoadPage(file);
    if (!loaded.page) return Answer::Error(loaded.error);
    // The old page goes now, with its items and pictures: an action showing page
    // after page must not keep every one until it ends. No page is on the stack here,
    // as the runner starts its actions from the event loop, never inside a click.
    view_.reset();
    pressed_ = nullptr;
    view_ = std::make_unique<PageView>(std::move(loaded.page));
    connect(view_.get(), &PageView::Changed, this, [this] { update(); });
    const QSize size = view_->size();
    setMinimumSize(size);
    setMaximumSize(size);
    resize(size);
    update();
    page_folder_ = file.parent_path();
    emit PageShown();
    return Answer::Ok();
}

void PlayerWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (view_) view_->Paint(painter);
}

const PageView::Shown* PlayerWindow::ItemAt(const QPointF& point) const {
    return view_ ? view_->ItemAt(point.toPoint()) : nullptr;
}

void PlayerWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const PageView::Shown* shown = ItemAt(event->position());
    pressed_ = shown != nullptr ? shown->item : nullptr;
}

void PlayerWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const PageView::Shown* shown = ItemAt(event->position());
    const PageItem* pressed = pressed_;
    pressed_ = nullptr;
    if (shown != nullptr && shown->item == pressed) runner_.Run(pressed->name, pressed->action);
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
    QGuiApplication::exit(0);
}

void PlayerWindow::After(int ms, std::function<void()> then) {
    QTimer::singleShot(ms, this, std::move(then));
}

Answer PlayerWindow::Open(const std::filesystem::path& file, const std::filesystem::path& folder) {
    const QFileInfo info(FromPath(file));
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
    if (!program.has_parent_path()) {
        found = QStandardPaths::findExecutable(found);
        if (found.isEmpty()) {
            return Answer::Error("no program " + FromPath(program).toStdString() +
                                 " in the page's folder or on the search path");
        }
    }
    QStringList words;
    for (const std::string& argument : arguments) words << QString::fromStdString(argument);
    if (!QProcess::startDetached(found, words, FromPath(folder))) {
        return Answer::Error("cannot start " + QDir::toNativeSeparators(found).toStdString());
    }
    return Answer::Ok();
}

}  // namespace quom
