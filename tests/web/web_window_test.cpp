// comp.exe's window with the web target chosen, on the offscreen platform: the file it
// proposes, the package-only fields, and Build writing the HTML file although no stub
// or player is at hand (the web target needs neither).
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "compiler/qt/compiler_window.h"
#include "compiler/web/web_target.h"
#include "editor/page/page.h"
#include "editor/page/page_file.h"

namespace {

// Presses the default button of the next message box, which Build shows modally; its
// text is kept in *text.
void AnswerNextBox(QString* text) {
    QTimer::singleShot(0, [text] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                *text = box->text();
                box->accept();
                return;
            }
        }
        AnswerNextBox(text);
    });
}

}  // namespace

class WebWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void BuildsTheHtmlFileWhenWebIsChosen() {
        QTemporaryDir dir;
        const QDir show(QDir(dir.path()).filePath("show"));
        QVERIFY(show.mkpath("."));
        quom::Page page;
        page.Reset();
        page.Item(quom::ItemKind::Button, 1).top = 10;
        page.Item(quom::ItemKind::Button, 1).action = "Mkdir(x);";
        quom::WritePageFile(page, show.filePath("firstpag.qmx").toStdString());

        quom::CompileOptions defaults;
        defaults.stub = "/nowhere/tovo";
        defaults.player = "/nowhere/run.exe";
        quom::CompilerWindow window(defaults, {"/opt/kit", "/nowhere/documents", {}}, show.path(),
                                    {quom::LinuxPackageTarget(), quom::web::WebPageTarget()});
        auto* target = window.findChild<QComboBox*>("target");
        auto* output = window.findChild<QLineEdit*>("output");
        auto* caption = window.findChild<QLineEdit*>("caption");
        auto* report = window.findChild<QPlainTextEdit*>("report");
        QCOMPARE(target->count(), 2);
        QVERIFY(output->text().endsWith("/show.package"));
        QVERIFY(caption->isEnabled());

        target->setCurrentIndex(1);
        QCOMPARE(output->text(), QDir(dir.path()).filePath("show.html"));
        // The caption titles the web page; left empty, the folder's name does.
        QVERIFY(caption->isEnabled());
        QCOMPARE(caption->placeholderText(), QStringLiteral("show"));
        QVERIFY(!window.findChild<QLineEdit*>("message")->isEnabled());
        QVERIFY2(window.Check(), qPrintable(report->toPlainText()));

        // The bar names the stage it counts.
        auto* bar = window.findChild<QProgressBar*>("progress");
        QStringList stages;
        connect(bar, &QProgressBar::valueChanged, [&] { stages << bar->format(); });
        QString said;
        AnswerNextBox(&said);
        window.Build();
        QVERIFY2(QFile::exists(output->text()), qPrintable(report->toPlainText()));
        QVERIFY2(stages.contains("Writing the HTML file: %p%"), qPrintable(stages.join('|')));
        QCOMPARE(bar->format(), QStringLiteral("Built"));
        // Regression: the box said "The package is built" for an HTML file.
        QVERIFY2(said.startsWith("The HTML file is built:"), qPrintable(said));
        QVERIFY2(report->toPlainText().contains(
                     "Note: firstpag.qmx: Button1 action, Mkdir: Mkdir(x) works only in the "
                     "desktop packages"),
                 qPrintable(report->toPlainText()));
    }
};

QTEST_MAIN(WebWindowTest)
#include "web_window_test.moc"
