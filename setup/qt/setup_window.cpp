/*
 * A window that installs the kit from the folder it was given into a folder typed in the field or
 * chosen through the Change button, and uninstalls it again. The constructor builds the grid and
 * connects each button, and Return in the field, to its slot. Refresh shows Uninstall and Start
 * only when HasInstall finds an install in the field's folder. It runs on every edit of the field
 * and after every action, through Show. An install goes MakePlan, then Inspect, then a question
 * about replacing, then Install, and each action's message lands in the label at the bottom.
 */
#include "setup/qt/setup_window.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>

namespace quom::setup {
namespace fs = std::filesystem;

namespace {

QString Shown(const fs::path& path) {
    return QString::fromStdString(path.string());
}

}  // namespace

SetupWindow::SetupWindow(const Places& places, const fs::path& source)
    : places_(places), source_(source) {
    setWindowTitle("Quom kit setup");
    // Each widget goes into a layout whose parent is the window, so Qt owns and deletes them.
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("Install the Quom kit into this folder:"), 0, 0, 1, 3);
    target_ = new QLineEdit(Shown(places.target));
    target_->setObjectName("target");
    target_->setMinimumWidth(360);
    layout->addWidget(target_, 1, 0, 1, 2);
    auto* change = new QPushButton("C&hange...");
    layout->addWidget(change, 1, 2);
    auto* note = new QLabel(
        "The commands quom, quom-run, quom-comp, quom-help and "
        "quom-kit-uninstall go into " +
        Shown(places.bin) + ", the menu entries into " + Shown(places.applications) + ".");
    note->setWordWrap(true);
    layout->addWidget(note, 2, 0, 1, 3);
    install_ = new QPushButton("&Install");
    uninstall_ = new QPushButton("&Uninstall");
    start_ = new QPushButton("&Start the editor");
    layout->addWidget(install_, 3, 0);
    layout->addWidget(uninstall_, 3, 1);
    layout->addWidget(start_, 3, 2);
    message_ = new QLabel;
    message_->setObjectName("message");
    message_->setWordWrap(true);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(message_, 4, 0, 1, 3);
    connect(change, &QPushButton::clicked, this, &SetupWindow::Change);
    connect(install_, &QPushButton::clicked, this, &SetupWindow::DoInstall);
    // Return in the folder's field installs, as the window's first button.
    connect(target_, &QLineEdit::returnPressed, this, &SetupWindow::DoInstall);
    connect(uninstall_, &QPushButton::clicked, this, &SetupWindow::DoUninstall);
    connect(start_, &QPushButton::clicked, this, &SetupWindow::StartEditor);
    connect(target_, &QLineEdit::textChanged, this, &SetupWindow::Refresh);
    Refresh();
}

// The text is trimmed so spaces around a pasted path do not become part of the folder's name.
fs::path SetupWindow::Target() const {
    return fs::path(target_->text().trimmed().toStdString());
}

void SetupWindow::Refresh() {
    const bool installed = HasInstall(Target(), places_.home);
    uninstall_->setVisible(installed);
    start_->setVisible(installed);
}

void SetupWindow::Change() {
    // The folder the kit goes into is chosen by its parent: the kit has a folder of its own.
    const QString parent = QFileDialog::getExistingDirectory(
        this, "Install the kit into a folder in", Shown(Target().parent_path()));
    // A cancelled dialog gives an empty string and leaves the field as it was. Choosing /opt gives
    // /opt/quom-kit.
    if (!parent.isEmpty()) target_->setText(QDir(parent).filePath("quom-kit"));
}

void SetupWindow::DoInstall() {
    Plan plan;
    if (std::string error = MakePlan(places_, source_, Target(), &plan); !error.empty()) {
        Show({false, "Nothing was installed: " + error + "."});
        return;
    }
    // The field shows the folder as MakePlan made it: "/x/quom-kit/" has no file name and becomes
    // "/x/quom-kit". The change also runs Refresh through textChanged.
    target_->setText(Shown(plan.target));
    const Inspection inspection = Inspect(plan);
    bool replace = false;
    // The question is asked only when nothing is refused and an earlier install is found. A
    // refusal goes on to Install with replace false, and its result is shown.
    if (inspection.refused.empty() && inspection.earlier) {
        replace =
            QMessageBox::question(this, "Quom kit setup",
                                  "An earlier install of the kit is in " + Shown(plan.target) +
                                      ". Replace it?") == QMessageBox::Yes;
        if (!replace) return;
    }
    Show(Install(plan, replace));
}

void SetupWindow::DoUninstall() {
    if (QMessageBox::question(this, "Quom kit setup",
                              "Remove the Quom kit from " + Shown(Target()) + "?") !=
        QMessageBox::Yes) {
        return;
    }
    // Uninstall takes the field's folder as it stands, with no plan made first.
    Show(Uninstall(Target(), places_.home));
}

void SetupWindow::StartEditor() {
    const QString editor = Shown(Target() / "quom");
    // The editor is started detached, in the documents folder. A failure only sets the message,
    // with no Refresh.
    if (!QProcess::startDetached(editor, {}, Shown(places_.documents))) {
        message_->setText("Cannot start " + editor + ".");
    }
}

// Refresh follows every result, since an install or uninstall changes which buttons apply.
void SetupWindow::Show(const Result& result) {
    message_->setText(QString::fromStdString(result.message));
    Refresh();
}

}  // namespace quom::setup
