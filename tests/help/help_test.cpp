// help.exe's Qt window over the real manual (the index and search: manual_index_test).
#include <QListWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include "help_window.h"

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

    void MissingManualIsSaid() {
        QTemporaryDir dir;
        quom::HelpWindow window(dir.path());
        QVERIFY(window.findChild<QTextBrowser*>("page")->toPlainText().contains("No manual"));
    }
};

QTEST_MAIN(HelpTest)
#include "help_test.moc"
