// help.exe's Qt window over the real manual (the index and search: manual_index_test).
#include <QImage>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QtTest>

#include "help/manual_index.h"
#include "help/qt/help_window.h"

class HelpTest : public QObject {
    Q_OBJECT

  private slots:
    // Contents, search, back and forward in the window.
    void WindowNavigates() {
        quom::HelpWindow window(QUOM_MANUAL);
        auto* browser = window.findChild<QTextBrowser*>("page");
        auto* contents = window.findChild<QListWidget*>("contents");
        auto* hits = window.findChild<QListWidget*>("hits");
        QVERIFY(browser && contents && hits);
        QCOMPARE(browser->source().toString(), QStringLiteral("index.html"));
        QVERIFY(browser->toPlainText().contains("Contents"));

        emit contents->itemClicked(contents->item(2));
        const QUrl third = browser->source();
        QVERIFY(third.toString() != QStringLiteral("index.html"));
        window.Search("RenameDone");
        QCOMPARE(browser->source().toString(), QStringLiteral("actions.html"));
        QVERIFY(hits->count() >= 1);
        QCOMPARE(browser->textCursor().selectedText(), QStringLiteral("RenameDone"));
        QCOMPARE(contents->currentItem()->data(Qt::UserRole).toString(),
                 QStringLiteral("actions.html"));

        browser->backward();
        QCOMPARE(browser->source(), third);
        browser->forward();
        QCOMPARE(browser->source().toString(), QStringLiteral("actions.html"));
    }

    // Every picture a page of the real manual names is drawn in the window: the browser
    // finds it beside the pages and it decodes. A picture kept in another folder, or
    // one the browser cannot read, would show as an empty frame.
    void ManualPicturesShowInTheWindow() {
        quom::HelpWindow window(QUOM_MANUAL);
        auto* browser = window.findChild<QTextBrowser*>("page");
        QVERIFY(browser);
        int pictures = 0;
        for (const quom::ManualPage& page : quom::ReadManual(QUOM_MANUAL)) {
            const QString file = QString::fromStdString(page.file);
            window.Show(file);
            for (QTextBlock block = browser->document()->begin(); block.isValid();
                 block = block.next()) {
                for (auto it = block.begin(); !it.atEnd(); ++it) {
                    const QTextCharFormat format = it.fragment().charFormat();
                    if (!format.isImageFormat()) continue;
                    const QString name = format.toImageFormat().name();
                    const QVariant data =
                        browser->loadResource(QTextDocument::ImageResource, QUrl(name));
                    QImage image = data.value<QImage>();
                    if (image.isNull()) image.loadFromData(data.toByteArray());
                    QVERIFY2(!image.isNull(), qPrintable(file + ": " + name));
                    ++pictures;
                }
            }
        }
        QVERIFY(pictures > 0);
    }

    void MissingManualIsSaid() {
        QTemporaryDir dir;
        quom::HelpWindow window(dir.path());
        QVERIFY(window.findChild<QTextBrowser*>("page")->toPlainText().contains("No manual"));
    }
};

QTEST_MAIN(HelpTest)
#include "help_test.moc"
