/*
 * Builds the Qt editor over the scripted dialogs with a private temporary program folder, and
 * holds helpers the editor tests share. Tests use them to show the main window, to select an item
 * and wait for the refresh timer, to read and write whole files, to split a page file into CR LF
 * lines and join them back, and to make picture files with Qt. The fixture's constructor calls
 * form1's FormShow once the windows exist, so each test starts from that opening state.
 */
#include "tests/editor/editor_fixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

#include "editor/page/page_file.h"
#include "pageview/qt/model_text.h"

namespace quom_test {

EditorFixture::EditorFixture() {
    // canonicalPath resolves symbolic links and dot parts, so program_folder_ is the folder's real
    // path, and the program file below is built from it.
    program_folder_ = QDir(program_dir_.path()).canonicalPath();
    // The callback gives the file quom inside the program folder. windows_ is declared after
    // dialogs_, so it is destroyed first.
    windows_ = std::make_unique<quom::EditorWindows>(
        dialogs_, [this] { return quom::ToPath(program_folder_ + QStringLiteral("/quom")); });
    windows_->form1()->FormShow();
}

void EditorFixture::WriteStandIn(const QString& file, const QString& record_file) const {
    QFile script(file);
    script.open(QIODevice::WriteOnly);
    // The script records its working folder with pwd. The record path sits in single quotes, so a
    // path with spaces stays one word for the shell.
    script.write(QStringLiteral("#!/bin/sh\npwd > '%1'\n").arg(record_file).toUtf8());
    script.close();
    // Owner-only read, write and execute, so the shell can start the script directly through its
    // #! line.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

std::function<void(QDialog&)> ClickId(int id) {
    return [id](QDialog& dialog) {
        // The step is only for a window that is the component-ID dialog, because the QDialog is
        // cast to TForm2 before its button id is clicked.
        QTest::mouseClick(static_cast<quom::TForm2&>(dialog).IdButton(id), Qt::LeftButton);
    };
}

void ShowAndWait(quom::TForm1* form) {
    form->show();
    // qFatal ends the whole test run, not just this case, when the window is not exposed within
    // qWaitForWindowExposed's timeout.
    if (!QTest::qWaitForWindowExposed(form)) qFatal("the main window was not shown");
}

void SelectAndRefresh(quom::TForm1* form, const char* name) {
    form->Select(QString::fromLatin1(name));
    // The refresh counts as done once Timer1 is no longer active. If it is still running when
    // qWaitFor's timeout ends, qFatal ends the run.
    if (!QTest::qWaitFor([form] { return !form->Timer1()->isActive(); })) qFatal("no refresh");
}

std::string ReadBytes(const QString& file) {
    QFile f(file);
    // A missing or unreadable file gives the same empty result as an empty file.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
}

void WriteBytes(const QString& file, const std::string& bytes) {
    QFile f(file);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

std::vector<std::string> PageLines(const quom::Page& page) {
    const std::string text = quom::FormatPageFile(page);
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    // Only text followed by CR LF becomes a line. For "a\r\nb\r\nc" the lines are a and b, and c
    // is not kept.
    for (auto end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    // Every line gets its own CR LF, so JoinLines(PageLines(p)) gives back the page file whenever
    // that file ends with CR LF.
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

namespace {

std::string Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The image is encoded into the in-memory buffer, so no file is touched.
    image.save(&buffer, format);
    return bytes.toStdString();
}

}  // namespace

std::string BitmapFileBytes() {
    // A 5 by 3 image with 32-bit RGB pixels, filled blue.
    QImage image(5, 3, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 255));
    return Encoded(image, "BMP");
}

std::string IconFileBytes() {
    // Encoded once: Qt's icon writer leaves some padding bytes unset, so two
    // encodings of one image need not match.
    static const std::string bytes = [] {
        // An alpha format, filled opaque green, 16 by 16.
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(QColor(0, 160, 0));
        return Encoded(image, "ICO");
    }();
    return bytes;
}

}  // namespace quom_test
