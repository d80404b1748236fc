/*
 * Qt window for building a package or web page from a folder of pages. The constructor creates the
 * widgets, SetUpFields names and fills them, and FieldForm lays them out; edits to the folder and
 * the target choice refill the fields that depend on them. Every target-dependent step reads the
 * current choice through Target(). Options gathers the fields over the defaults; Check validates
 * the options for the target and then the pages, writing the report; Build repeats Check, asks for
 * a password and for leave to overwrite, runs the target's build with a progress callback and,
 * when StartFrom gave a memory file, remembers the choices.
 */
#include "compiler/qt/compiler_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "compiler/comp_cli.h"
#include "compiler/window_texts.h"
#include "pageview/qt/model_text.h"

namespace quom {

namespace {

const QString kTitle = QString::fromLatin1(kCompilerTitle);

// The edit takes the stretch so the button keeps its own size; zero margins line the row up with
// the form's other fields.
QWidget* WithButton(QLineEdit* edit, QPushButton* button) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit, 1);
    layout->addWidget(button);
    return row;
}

}  // namespace

// The widgets are made without a parent and become the window's children when the layouts set on
// it take them.
CompilerWindow::CompilerWindow(const CompileOptions& defaults, const PersonPlaces& places,
                               const QString& start_folder, std::vector<CompileTarget> targets)
    : defaults_(defaults),
      places_(places),
      targets_(std::move(targets)),
      target_(new QComboBox),
      folder_(new QLineEdit(QDir::cleanPath(start_folder))),
      first_page_(new QComboBox),
      caption_(new QLineEdit(QString::fromStdString(defaults.caption))),
      message_(new QLineEdit),
      extraction_(new QLineEdit(QString::fromStdString(defaults.folder))),
      full_screen_(new QCheckBox(tr("&Full screen"))),
      output_(new QLineEdit),
      certificate_(new QLineEdit),
      key_(new QLineEdit),
      report_(new QPlainTextEdit),
      progress_(new QProgressBar),
      build_(new QPushButton(tr("&Build"))) {
    setWindowTitle(kTitle);
    // Items are added to the target list before its signal is connected, so filling it does not
    // call TargetChanged early.
    SetUpFields();
    auto* browse_folder = new QPushButton(tr("Browse..."));
    auto* browse_output = new QPushButton(tr("Browse..."));
    auto* browse_certificate = new QPushButton(tr("Browse..."));
    auto* check = new QPushButton(tr("C&heck"));
    auto* close = new QPushButton(tr("&Close"));
    // FieldForm creates the labels that ShowTargetTexts sets, so it has to run before
    // FolderChanged and TargetChanged below.
    QFormLayout* form = FieldForm(browse_folder, browse_output, browse_certificate);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(progress_, 1);
    buttons->addWidget(check);
    buttons->addWidget(build_);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new QLabel(tr("What the pages need:")));
    layout->addWidget(report_, 1);
    layout->addLayout(buttons);
    build_->setDefault(true);

    connect(browse_folder, &QPushButton::clicked, this, &CompilerWindow::PickFolder);
    connect(browse_output, &QPushButton::clicked, this, &CompilerWindow::PickOutput);
    connect(browse_certificate, &QPushButton::clicked, this, &CompilerWindow::PickCertificate);
    connect(folder_, &QLineEdit::editingFinished, this, &CompilerWindow::FolderChanged);
    connect(target_, &QComboBox::currentIndexChanged, this, &CompilerWindow::TargetChanged);
    connect(check, &QPushButton::clicked, this, &CompilerWindow::Check);
    connect(build_, &QPushButton::clicked, this, &CompilerWindow::Build);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // FolderChanged proposes the output name; TargetChanged then gives it the chosen target's
    // extension and enables the fields that target uses.
    FolderChanged();
    TargetChanged();
    resize(560, 420);
}

// The names the tests find the fields by, their limits, tips and first values.
void CompilerWindow::SetUpFields() {
    target_->setObjectName(QStringLiteral("target"));
    // The list's order is targets_' order, which is how Target() maps the selected index to a
    // target.
    for (const CompileTarget& target : targets_)
        target_->addItem(QString::fromStdString(TargetLabel(target)));
    folder_->setObjectName(QStringLiteral("folder"));
    first_page_->setObjectName(QStringLiteral("firstPage"));
    caption_->setObjectName(QStringLiteral("caption"));
    message_->setObjectName(QStringLiteral("message"));
    extraction_->setObjectName(QStringLiteral("extraction"));
    full_screen_->setObjectName(QStringLiteral("fullScreen"));
    full_screen_->setChecked(defaults_.full_screen);
    full_screen_->setToolTip(
        tr("The player starts on the whole screen, the page scaled to fit; F11 and Escape "
           "leave it"));
    output_->setObjectName(QStringLiteral("output"));
    certificate_->setObjectName(QStringLiteral("signWith"));
    key_->setObjectName(QStringLiteral("signKey"));
    certificate_->setPlaceholderText(tr("no signature"));
    certificate_->setToolTip(
        tr("A certificate to sign a Windows package with (PEM, or PKCS#12 .p12/.pfx), by "
           "osslsigncode; Windows then names its publisher"));
    key_->setPlaceholderText(tr("the key, when the certificate file holds none"));
    report_->setObjectName(QStringLiteral("report"));
    progress_->setObjectName(QStringLiteral("progress"));
    caption_->setMaxLength(255);
    message_->setMaxLength(255);
    extraction_->setMaxLength(255);
    message_->setPlaceholderText(tr("none"));
    extraction_->setToolTip(tr(">< is the temporary folder of the computer the package runs on"));
    report_->setReadOnly(true);
    // A 0..1 range at 0 shows an empty bar until a build sets 0..1000.
    progress_->setRange(0, 1);
    progress_->setValue(0);
    progress_->setFormat(QString());  // the stage, once a build runs
}

// The labelled fields, top to bottom, with the labels a target renames and the line
// that says why a target cannot be built.
QFormLayout* CompilerWindow::FieldForm(QPushButton* browse_folder, QPushButton* browse_output,
                                       QPushButton* browse_certificate) {
    auto* form = new QFormLayout;
    form->addRow(tr("Build:"), target_);
    target_why_ = new QLabel;
    target_why_->setObjectName(QStringLiteral("targetWhy"));
    target_why_->setWordWrap(true);
    form->addRow(QString(), target_why_);
    form->addRow(tr("Folder of pages:"), WithButton(folder_, browse_folder));
    form->addRow(tr("First page:"), first_page_);
    caption_label_ = new QLabel;
    form->addRow(caption_label_, caption_);
    form->addRow(tr("Start-up message:"), message_);
    form->addRow(tr("Extraction folder:"), extraction_);
    form->addRow(QString(), full_screen_);
    output_label_ = new QLabel;
    form->addRow(output_label_, WithButton(output_, browse_output));
    form->addRow(tr("Sign with..."), WithButton(certificate_, browse_certificate));
    form->addRow(QString(), key_);
    return form;
}

void CompilerWindow::StartFrom(const std::filesystem::path& memory_file) {
    memory_file_ = memory_file;
    const StartValues start =
        StartingValues(ReadCompileMemory(memory_file), Target().extension, places_);
    folder_->setText(QDir::cleanPath(FromPath(start.pages)));
    // FolderChanged runs before the first page is chosen and the output set, because it refills
    // the list and replaces the output with a proposal.
    FolderChanged();
    const int first = first_page_->findText(QString::fromStdString(start.first_page));
    // A remembered first page no longer in the folder leaves the list's first entry selected.
    if (first >= 0) first_page_->setCurrentIndex(first);
    output_->setText(FromPath(start.output));
}

void CompilerWindow::PickFolder() {
    const QString folder =
        QFileDialog::getExistingDirectory(this, tr("Folder of pages"), folder_->text());
    // A cancelled dialog returns an empty string and leaves the field as it was.
    if (folder.isEmpty()) return;
    folder_->setText(QDir::cleanPath(folder));
    FolderChanged();
}

void CompilerWindow::PickOutput() {
    const QString file = QFileDialog::getSaveFileName(this, tr("Package file"), output_->text());
    if (!file.isEmpty()) output_->setText(file);
}

void CompilerWindow::PickCertificate() {
    const QString file = QFileDialog::getOpenFileName(
        this, tr("Sign with"), certificate_->text(),
        tr("Certificates (*.pem *.crt *.cer *.p12 *.pfx);;All files (*)"));
    if (!file.isEmpty()) certificate_->setText(file);
}

// A new folder brings its pages into the first-page list (firstpag.qmx first when it
// is there) and a package file named after it beside it.
void CompilerWindow::FolderChanged() {
    first_page_->clear();
    for (const std::string& page : FirstPageChoices(ToPath(folder_->text())))
        first_page_->addItem(QString::fromStdString(page));
    // A new folder replaces any output name typed before, and clears the report and the bar.
    output_->setText(
        FromPath(ProposedOutput(ToPath(folder_->text()), Target().extension, places_)));
    report_->clear();
    progress_->setValue(0);
    progress_->setFormat(QString());
    ShowTargetTexts();
}

const CompileTarget& CompilerWindow::Target() const {
    // currentIndex is -1 for an empty list, hence the max; at() throws if targets_ is empty.
    return targets_.at(static_cast<std::size_t>(std::max(target_->currentIndex(), 0)));
}

// Another target proposes its kind of file under the same name, and only a package
// has a start-up message, an extraction folder and the full-screen choice.
void CompilerWindow::TargetChanged() {
    const CompileTarget& target = Target();
    // The start-up message, extraction folder and full-screen choice apply only to targets that
    // pack the player.
    for (QLineEdit* edit : {message_, extraction_}) edit->setEnabled(target.packs_player);
    full_screen_->setEnabled(target.packs_player);
    // What this kit cannot build cannot be started; the line beside the choice says why.
    target_why_->setText(QString::fromStdString(UnavailableReason(target)));
    target_why_->setVisible(!target.unavailable.empty());
    build_->setEnabled(target.unavailable.empty());
    // Only Windows packages carry a signature.
    const bool signs = target.name == WindowsPackageTarget().name;
    for (QLineEdit* edit : {certificate_, key_}) edit->setEnabled(signs);
    ShowTargetTexts();
    const QFileInfo output(output_->text());
    // Folder and base name are kept and only the extension is swapped: "/a/show.v2.exe" becomes
    // "/a/show.v2.html", since completeBaseName drops only the last suffix. An empty output stays
    // empty.
    if (!output_->text().isEmpty()) {
        output_->setText(
            QDir(output.path())
                .filePath(output.completeBaseName() + QString::fromStdString(target.extension)));
    }
}

// The caption is a package's title of its messages, a web page's title; what it
// becomes when left empty is shown in it.
void CompilerWindow::ShowTargetTexts() {
    const CompileTarget& target = Target();
    caption_label_->setText(target.packs_player ? tr("Package caption:") : tr("Page title:"));
    output_label_->setText(target.packs_player ? tr("Package file:") : tr("HTML file:"));
    if (target.packs_player) {
        caption_->setPlaceholderText(QString::fromLatin1(kDefaultCaption));
    } else {
        // absolutePath makes "." or a relative folder show its real last name.
        const QString folder = QDir::cleanPath(QDir(folder_->text()).absolutePath());
        caption_->setPlaceholderText(QFileInfo(folder).fileName());
    }
}

CompileOptions CompilerWindow::Options() const {
    CompileOptions options = defaults_;
    options.pages = ToPath(folder_->text());
    options.first_page = first_page_->currentText().toStdString();
    options.caption = caption_->text().toStdString();
    options.message = message_->text().toStdString();
    options.folder = extraction_->text().toStdString();
    // A checked box counts only when the target uses it.
    options.full_screen = full_screen_->isEnabled() && full_screen_->isChecked();
    options.output = ToPath(output_->text());
    // The certificate and key are read only for a target whose fields are enabled, that is, a
    // Windows package.
    if (certificate_->isEnabled()) {
        options.signing.certificate = ToPath(certificate_->text());
        options.signing.key = ToPath(key_->text());
    }
    return options;
}

// The bar says the stage and, when it counts them, how many files and how much of the
// bytes are done; the file being packed is its tool tip.
void CompilerWindow::ShowProgress(const BuildProgress& progress) {
    QString format = QString::fromStdString(progress.stage);
    int permille = 0;
    if (progress.files_total > 0)
        format += tr(" (%1 of %2 files)").arg(progress.files_done).arg(progress.files_total);
    if (progress.bytes_total > 0) {
        // Per mille gives a finer bar than percent: 12 of 25 MiB is 480; the clamp keeps the value
        // at most 1000. Qt's %p% shows it as a percentage of the range.
        permille = static_cast<int>(std::min(progress.bytes_done, progress.bytes_total) * 1000 /
                                    progress.bytes_total);
        format += QStringLiteral(": %p%");
    }
    progress_->setFormat(format);
    progress_->setRange(0, 1000);
    progress_->setValue(permille);
    progress_->setToolTip(QString::fromStdString(progress.item));
}

void CompilerWindow::Report(const QString& text) {
    report_->setPlainText(text);
}

bool CompilerWindow::Check() {
    const CompileOptions options = Options();
    // The files the build will pack, which for another system's package are not the
    // defaults the window holds.
    const std::string wrong = CheckTargetOptions(Target(), options);
    if (!wrong.empty()) {
        Report(QString::fromStdString(wrong));
        return false;
    }
    // The output is passed as the file to skip so it is never read as a page; the target decides
    // whose sound rules apply.
    const PageCheck check = CheckPages(options.pages, options.output, Target().sounds);
    Report(QString::fromStdString(CheckReport(check)));
    // Only unreadable pages and missing files fail the check; files outside the folder and access
    // warnings are only reported.
    return check.Ok();
}

void CompilerWindow::Build() {
    // The check runs again so the report matches the fields as they are now.
    if (!Check()) {
        QMessageBox::warning(this, kTitle, QString::fromStdString(NotBuiltSeeList(Target())));
        return;
    }
    CompileOptions options = Options();
    // The password is asked only when a signature is wanted and needs one; cancelling the dialog
    // builds nothing.
    if (options.signing.Wanted() && SigningNeedsPassword(options.signing)) {
        bool given = false;
        options.signing.password =
            QInputDialog::getText(this, kTitle,
                                  tr("Password of %1:").arg(FromPath(options.signing.certificate)),
                                  QLineEdit::Password, QString(), &given)
                .toStdString();
        if (!given) return;
    }
    // Any answer but Yes to replacing an existing output stops the build.
    if (QFileInfo::exists(output_->text()) &&
        QMessageBox::question(this, kTitle,
                              QString::fromStdString(ReplaceQuestion(options.output.string()))) !=
            QMessageBox::Yes) {
        return;
    }
    // The build runs on this thread; Build is disabled and processEvents skips user input so the
    // bar repaints without a second build being started.
    build_->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TargetResult result = Target().build(options, [this](const BuildProgress& progress) {
        ShowProgress(progress);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    QApplication::restoreOverrideCursor();
    build_->setEnabled(true);
    const bool built = result.outcome == TargetOutcome::Built;
    progress_->setFormat(built ? tr("Built") : tr("Nothing built"));
    progress_->setValue(built ? progress_->maximum() : 0);
    if (!built) {
        Report(QString::fromStdString(result.text));
        QMessageBox::warning(this, kTitle,
                             QString::fromStdString(NotBuiltMessage(Target(), result.text)));
        return;
    }
    // The choices are remembered only after a successful build and only when StartFrom named a
    // memory file.
    if (!memory_file_.empty())
        WriteCompileMemory(memory_file_, {options.pages, options.first_page, options.output});
    const QString text = QString::fromStdString(result.text);
    // The result is appended below the check report rather than replacing it.
    Report(report_->toPlainText() + u'\n' + tr("Built: ") + text);
    QMessageBox::information(this, kTitle,
                             QString::fromStdString(BuiltMessage(Target(), result.text)));
}

}  // namespace quom
