// The manual's index and search, and help.exe's window over the real manual.
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QtTest>

#include "help_window.h"
#include "manual_index.h"

namespace {

void Write(const QDir& dir, const QString& name, const QByteArray& html) {
    QFile file(dir.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(html);
}

QStringList Files(const QList<quom::ManualPage>& pages) {
    QStringList files;
    for (const quom::ManualPage& page : pages) files << page.file;
    return files;
}

}  // namespace

class HelpTest : public QObject {
    Q_OBJECT

  private slots:
    // Contents follow index.html's links, each page once; unlinked pages come last and
    // a link to a page that is not there is passed over.
    void ContentsFollowTheIndex() {
        QTemporaryDir dir;
        const QDir root(dir.path());
        Write(root, "index.html",
              "<html><head><title>Start</title></head><body><a href=\"b.html\">B</a>"
              "<a href=\"a.html\">A</a><a href=\"b.html\">again</a><a href=\"gone.html\">x</a>"
              "</body></html>");
        Write(root, "a.html", "<title>Page &amp; A</title><p>alpha</p>");
        Write(root, "b.html", "<p>beta</p>");
        Write(root, "c.html", "<title>C</title>");
        const QList<quom::ManualPage> pages = quom::ReadManual(dir.path());
        QCOMPARE(Files(pages), (QStringList{"index.html", "b.html", "a.html", "c.html"}));
        QCOMPARE(pages[2].title, QStringLiteral("Page & A"));
        QCOMPARE(pages[1].title, QStringLiteral("b.html"));
        QVERIFY(quom::ReadManual(root.filePath("nowhere")).isEmpty());
    }

    void SearchFindsPagesHoldingEveryWord_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("one word, most hits first") << "copy" << QStringList{"b.html", "a.html"};
        QTest::newRow("case does not count") << "COPY" << QStringList{"b.html", "a.html"};
        QTest::newRow("every word") << "copy folder" << QStringList{"a.html"};
        QTest::newRow("tags are not text") << "table" << QStringList{};
        QTest::newRow("entities are read") << "a<b" << QStringList{"b.html"};
        QTest::newRow("blank query") << "  " << QStringList{};
    }
    void SearchFindsPagesHoldingEveryWord() {
        QFETCH(QString, query);
        QFETCH(QStringList, files);
        const QList<quom::ManualPage> pages = {
            {"a.html", "A", quom::PlainText("<table><tr><td>Copy a folder</td></tr></table>")},
            {"b.html", "B", quom::PlainText("<p>copy, copy again: a&lt;b</p>")},
        };
        QStringList found;
        for (const quom::ManualHit& hit : quom::SearchManual(pages, query)) found << hit.file;
        QCOMPARE(found, files);
    }

    // The real manual: every page the index links is there, and the statements of the
    // action language are all explained.
    void ManualCoversTheKit() {
        const QList<quom::ManualPage> pages = quom::ReadManual(QUOM_MANUAL);
        QVERIFY(pages.size() >= 8);
        for (const char* statement :
             {"NONE()",       "StartPage(", "WaitWav(", "Midi(",    "PauseMidi()", "StopMidi()",
              "Shell(",       "CDEject()",  "PlayCD()", "StopCD()", "NextCD()",    "PrevCD()",
              "Minimize()",   "Beep()",     "Message(", "Copy1(",   "Copy2(",      "CopyDone()",
              "RenameDone()", "Delete(",    "Mkdir(",   "Wait(",    "Exit()"}) {
            QVERIFY2(!quom::SearchManual(pages, statement).isEmpty(), statement);
        }
    }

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
            window.Show(page.file);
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
                    QVERIFY2(!image.isNull(), qPrintable(page.file + ": " + name));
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
