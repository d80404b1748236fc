#include "player_window.h"

#include <algorithm>

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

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
    setWindowTitle(QString::fromLatin1(kPlayerTitle));
}

QString PlayerWindow::ShowPageFile(const QString& file) {
    const Answer answer = ShowPage(ToPath(QFileInfo(file).absoluteFilePath()));
    return QString::fromStdString(answer.detail);
}

Answer PlayerWindow::ShowPage(const std::filesystem::path& file) {
    LoadedPage loaded = LoadPage(file);
    if (!loaded.page) return Answer::Error(loaded.error);
    const QSize size(ShownPageSide(loaded.page->width), ShownPageSide(loaded.page->height));
    // The old page goes now, with its items and pictures: an action showing page
    // after page must not keep every one until it ends. No page is on the stack here,
    // as the runner starts its actions from the event loop, never inside a click.
    delete view_.data();
    view_ = new PageView(std::move(loaded.page), this);
    view_->setGeometry(QRect(QPoint(0, 0), size));
    connect(view_, &PageView::ItemClicked, this,
            [this](const PageItem& item) { runner_.Run(item.name, item.action); });
    view_->show();
    setFixedSize(size);
    page_folder_ = file.parent_path();
    return Answer::Ok();
}

void PlayerWindow::ShowBox(int icon, const QString& text, std::function<void()> closed) {
    auto* box = new QMessageBox(static_cast<QMessageBox::Icon>(icon), windowTitle(), text,
                                QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("PlayerMessage"));
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::finished, this, [closed] { closed(); });
    box->open();
}

void PlayerWindow::ShowMessage(std::string_view page_text, std::function<void()> closed) {
    ShowBox(QMessageBox::NoIcon, FromModelText(page_text), std::move(closed));
}

void PlayerWindow::ShowFailure(const std::string& text, std::function<void()> closed) {
    ShowBox(QMessageBox::Critical, QString::fromStdString(text), std::move(closed));
}

Answer PlayerWindow::Minimize() {
    showMinimized();
    return Answer::Ok();
}

void PlayerWindow::Beep() {
    QApplication::beep();
}

void PlayerWindow::Exit() {
    close();
    QApplication::exit(0);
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
