/*
 * Implements the dialogs interface with Qt's own dialogs, and the boxes it builds are parented to
 * parent_. The message boxes and the confirm box are built by hand so that their titles, icons and
 * buttons are fixed. Both file dialogs share one runner, which converts the "description|patterns"
 * filter and can add a picture preview. The input box and the colour dialog turn a cancel into the
 * default text or into nothing.
 */
#include "editor/shell/qt/qt_dialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

#include "editor/page/picture.h"
#include "pageview/qt/colour_qt.h"
#include "pageview/qt/model_text.h"
#include "pageview/qt/picture_image.h"

namespace quom {

namespace {

// The input box accepts at most this many characters.
constexpr int kInputBoxMaxLength = 255;

// The preview shows pictures in a square of this side; files larger than the
// limit are not read just to preview them.
constexpr int kPreviewSide = 160;
// 32 MiB: only files of this size or less are read for a preview.
constexpr qint64 kPreviewMaxBytes = 32 * 1024 * 1024;

QPixmap PreviewOf(const QString& file) {
    const QFileInfo info(file);
    // Folders, missing files and files over the limit give an empty pixmap, which clears the
    // preview.
    if (!info.isFile() || info.size() > kPreviewMaxBytes) return {};
    try {
        const Picture picture = LoadPictureFile(ToPath(file), ToModelText(file));
        QImage image = PictureImage(picture);
        // Only pictures larger than the square are scaled, keeping their aspect, so a 640x480
        // picture becomes 160x120; smaller ones keep their own size.
        if (image.width() > kPreviewSide || image.height() > kPreviewSide) {
            image = image.scaled(kPreviewSide, kPreviewSide, Qt::KeepAspectRatio,
                                 Qt::SmoothTransformation);
        }
        return QPixmap::fromImage(image);
    } catch (const std::exception&) {
        // A load that throws a std::exception leaves the preview empty instead of reaching the
        // error handler.
        return {};  // not a picture: no preview
    }
}

// A square beside the file list that shows the picture under the cursor.
void AddPicturePreview(QFileDialog& dialog) {
    // The preview goes into Qt's own dialog layout, so the widget-based dialog is forced.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    // When the layout is not a grid, the dialog is shown without a preview.
    if (grid == nullptr) return;
    auto* preview = new QLabel(&dialog);
    preview->setObjectName(QStringLiteral("Preview"));
    preview->setFixedSize(kPreviewSide, kPreviewSide);
    preview->setAlignment(Qt::AlignCenter);
    preview->setFrameShape(QFrame::StyledPanel);
    // The preview takes row 1 of a new column to the right of the existing ones.
    grid->addWidget(preview, 1, grid->columnCount(), Qt::AlignTop);
    // currentChanged follows the highlighted file, so the preview follows the cursor; the
    // connection ends with the label.
    QObject::connect(&dialog, &QFileDialog::currentChanged, preview,
                     [preview](const QString& file) { preview->setPixmap(PreviewOf(file)); });
}

std::optional<QString> RunFileDialog(QWidget* parent, const FileDialogRequest& request,
                                     QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, request.title);
    dialog.setAcceptMode(mode);
    // No existence check, no overwrite prompt and no default extension: the
    // commands decide those themselves.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    // The filter's descriptions are shown as they are written, without the
    // patterns added once more.
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setNameFilter(QtFilterFromPairs(request.filter));
    if (request.preview) AddPicturePreview(dialog);
    if (!request.file_name.isEmpty()) dialog.selectFile(request.file_name);
    // A cancel, or an accept that selected nothing, gives no result; otherwise the first selected
    // file is returned.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

}  // namespace

QString QtFilterFromPairs(const QString& pairs) {
    const QStringList parts = pairs.split(u'|');
    QStringList filters;
    // "Pictures|*.bmp;*.png|All|*.*" becomes "Pictures (*.bmp *.png);;All (*.*)"; a last
    // description with no patterns after it is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        // Qt separates the patterns within one filter by spaces.
        patterns.replace(u';', u' ');
        filters << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
    }
    return filters.join(QStringLiteral(";;"));
}

void QtDialogs::ShowMessage(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(kProgramTitle), text, QMessageBox::Ok,
                    parent_);
    box.exec();
}

void QtDialogs::ShowError(const QString& text) {
    QMessageBox box(QMessageBox::Critical, QString::fromLatin1(kProgramTitle), text,
                    QMessageBox::Ok, parent_);
    box.exec();
}

Answer QtDialogs::Confirm(const QString& text) {
    // NoButton leaves only the three buttons added below.
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), text, QMessageBox::NoButton,
                    parent_);
    QAbstractButton* yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
    QAbstractButton* no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
    QAbstractButton* cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    // Escape gives Cancel, and any close without a Yes or No click also ends in Cancel below.
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == yes) return Answer::Yes;
    if (box.clickedButton() == no) return Answer::No;
    return Answer::Cancel;
}

std::optional<QString> QtDialogs::OpenFile(const FileDialogRequest& request) {
    return RunFileDialog(parent_, request, QFileDialog::AcceptOpen);
}

std::optional<QString> QtDialogs::SaveFile(const FileDialogRequest& request) {
    return RunFileDialog(parent_, request, QFileDialog::AcceptSave);
}

QString QtDialogs::InputBox(const QString& caption, const QString& prompt,
                            const QString& default_text) {
    QInputDialog dialog(parent_);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(default_text);
    // The dialog's line edit is looked up among its children to limit its length; when none is
    // found, no limit is set.
    if (auto* edit = dialog.findChild<QLineEdit*>()) edit->setMaxLength(kInputBoxMaxLength);
    // A cancel returns default_text itself, which callers cannot tell apart from accepting the
    // unchanged default.
    if (dialog.exec() != QDialog::Accepted) return default_text;
    return dialog.textValue();
}

std::optional<Colour> QtDialogs::ChooseColour(Colour initial) {
    const QColor chosen = QColorDialog::getColor(ToQColor(initial), parent_);
    // getColor gives an invalid colour on cancel, which becomes nothing.
    if (!chosen.isValid()) return std::nullopt;
    return FromQColor(chosen);
}

void QtDialogs::ShowModal(QDialog& window) {
    // The window runs its own modal loop, and its result is not used.
    window.exec();
}

}  // namespace quom
