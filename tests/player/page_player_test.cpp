// The player's window on the offscreen platform: a page with every kind of item,
// clicked as a user would.
#include <signal.h>

#include <map>

#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "editor/page/page_file.h"
#include "editor/page/page_showing.h"
#include "pageview/qt/colour_qt.h"
#include "pageview/qt/item_widgets.h"
#include "pageview/qt/model_text.h"
#include "player/core/page_loading.h"
#include "player/qt/message_box.h"
#include "player/qt/page_view.h"
#include "player/qt/player_window.h"
#include "tests/player/stand_ins.h"

using quom::ItemKind;

namespace {

QString Fixture(const char* name) {
    return QDir(QStringLiteral(QUOM_PAGE_FIXTURES)).filePath(QString::fromLatin1(name));
}

void Place(quom::PageItem& item, int left, int top) {
    item.left = left;
    item.top = top;
}

// A picture item showing a fixture file, stored beside the page under its name.
void PlacePicture(quom::Page& page, int id, const char* file, int left, int top) {
    quom::PageItem& item = page.Item(ItemKind::Picture, id);
    item.picture = quom::LoadPictureFile(quom::ToPath(Fixture(file)), file);
    item.slot_text = file;
    Place(item, left, top);
}

// The page first shown: two buttons, an exit button, a hidden button, a clock
// label, a coloured label and a picture of every kind.
quom::Page FirstPage() {
    quom::Page page;
    page.Reset();
    page.width = 400;
    page.height = 300;
    quom::PageItem& hi = page.Item(ItemKind::Button, 1);
    Place(hi, 10, 10);
    hi.caption = "Hi";
    hi.action = "Beep();Message(Hi);";
    quom::PageItem& next = page.Item(ItemKind::Button, 2);
    Place(next, 90, 10);
    next.caption = "Next";
    next.action = "StartPage(second.qmx);";
    quom::PageItem& leave = page.Item(ItemKind::Button, 11);
    Place(leave, 170, 10);
    leave.caption = "Exit";
    leave.action = "Exit();";
    page.Item(ItemKind::Button, 3).caption = "Hidden";
    quom::PageItem& clock = page.Item(ItemKind::Label, 1);
    Place(clock, 10, 70);
    clock.caption = "V_Time";
    quom::PageItem& hello = page.Item(ItemKind::Label, 12);
    Place(hello, 160, 160);  // over the EMF picture
    hello.caption = "caf\xE9";
    hello.SetColour(quom::RgbColour(255, 255, 0));
    PlacePicture(page, 1, "bitmap_24bit.bmp", 10, 150);
    PlacePicture(page, 2, "icon_16_32.ico", 100, 150);
    PlacePicture(page, 13, "drawing.emf", 150, 150);
    PlacePicture(page, 14, "drawing.wmf", 250, 150);
    return page;
}

quom::Page SecondPage() {
    quom::Page page;
    page.Reset();
    page.width = 200;
    page.height = 100;
    quom::PageItem& back = page.Item(ItemKind::Button, 1);
    Place(back, 5, 5);
    back.caption = "Back";
    back.action = "StartPage(firstpag.qmx);";
    return page;
}

QString WritePage(const QDir& folder, const quom::Page& page, const char* name) {
    quom::WritePagePictures(page, quom::ToPath(folder.path()));
    const QString file = folder.filePath(QString::fromLatin1(name));
    quom::WritePageFile(page, quom::ToPath(file));
    return file;
}

// A page shown in the player's window, with stand-in devices.
struct Player {
    QTemporaryDir dir;
    quom_test::EventLog log{dir.path()};
    quom_test::StandInSound sound{log};
    quom_test::StandInMidi midi{log};
    quom_test::StandInCd cd{log};
    quom::PlayerWindow window{quom::Devices{sound, midi, cd}};

    // A shown item by its name; null for none.
    const quom::PageView::Shown* Item(const char* name) const {
        return window.view()->Find(QString::fromLatin1(name));
    }
    // A press and release of the left button at the middle of the shown item.
    void Click(const char* name) {
        const quom::PageView::Shown* shown = Item(name);
        QVERIFY2(shown != nullptr, name);
        QTest::mouseClick(&window, Qt::LeftButton, {}, shown->box.center());
    }
};

// The open message box, or null.
quom::MessageBox* OpenBox() {
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        auto* box = qobject_cast<quom::MessageBox*>(window);
        if (box != nullptr && box->isVisible()) return box;
    }
    return nullptr;
}

// The page painted as the window paints it.
QImage Painted(const quom::PageView& view) {
    QImage image(view.size(), QImage::Format_RGB32);
    QPainter painter(&image);
    view.Paint(painter);
    return image;
}

// The page drawn by the editor's item widgets, each in its place over the page's colour.
QImage DrawnByWidgets(const quom::Page& page) {
    QWidget surface;
    surface.setAttribute(Qt::WA_DontShowOnScreen);
    surface.resize(quom::ShownPageSide(page.width), quom::ShownPageSide(page.height));
    QPalette palette = surface.palette();
    palette.setColor(QPalette::Window, quom::ToQColor(page.colour()));
    surface.setPalette(palette);
    surface.setAutoFillBackground(true);
    for (const quom::PageItem* item : quom::ShownItems(page)) {
        switch (item->kind) {
            case ItemKind::Picture:
                new quom::ItemPicture(*item, &surface);
                break;
            case ItemKind::Button:
                new quom::ItemButton(*item, &surface);
                break;
            case ItemKind::Label:
                new quom::ItemLabel(*item, &surface);
                break;
        }
    }
    return surface.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

class PagePlayerTest : public QObject {
    Q_OBJECT

  private slots:
    // One clock text in every player: the locale's short forms, with seconds and a
    // four-digit year, C read as en_US, plain blanks. Regression: the Linux player
    // showed 02:27:01 where the Windows player and the browser showed 2:21:56 AM.
    void ClocksReadByTheOneRule() {
        const QTime time(14, 5, 9);
        const QDate date(2026, 12, 4);
        const struct {
            const char* locale;
            const char* time;
            const char* date;
        } cases[] = {
            {"C", "2:05:09 PM", "12/4/2026"},
            {"en_US", "2:05:09 PM", "12/4/2026"},
            {"de_DE", "14:05:09", "04.12.2026"},
        };
        for (const auto& c : cases) {
            const QLocale locale = quom::ClockLocaleOf(QLocale(QString::fromLatin1(c.locale)));
            QCOMPARE(quom::ClockTime(locale, time), QString::fromLatin1(c.time));
            QCOMPARE(quom::ClockDate(locale, date), QString::fromLatin1(c.date));
        }
    }

    void ShowsEveryKindOfItemAsPlaced() {
        Player player;
        const QDir folder(player.dir.path());
        QCOMPARE(player.window.ShowPageFile(WritePage(folder, FirstPage(), "firstpag.qmx")),
                 QString());
        player.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&player.window));

        QCOMPARE(player.window.size(), QSize(400, 300));
        const quom::PageView::Shown* hi = player.Item("Button1");
        QVERIFY(hi != nullptr);
        QCOMPARE(hi->box, QRect(10, 10, 65, 41));
        QCOMPARE(hi->text, QStringLiteral("Hi"));
        QVERIFY(player.Item("Button3") == nullptr);  // at the hidden position
        // The pointer is a hand over an item, an arrow beside them.
        QTest::mouseMove(&player.window, hi->box.center());
        QTRY_COMPARE(player.window.cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseMove(&player.window, QPoint(390, 290));
        QTRY_COMPARE(player.window.cursor().shape(), Qt::ArrowCursor);

        const quom::PageView::Shown* clock = player.Item("Label1");
        QVERIFY(clock->text.contains(QRegularExpression(QStringLiteral("\\d+:\\d\\d:\\d\\d"))));
        const quom::PageView::Shown* hello = player.Item("Label02");
        QCOMPARE(hello->text, QStringLiteral(u"café"));
        const QImage painted = Painted(*player.window.view());
        QCOMPARE(painted.pixelColor(hello->box.topLeft() + QPoint(1, 1)), QColor(255, 255, 0));

        for (const char* name : {"Picture1", "Picture2", "Picture03", "Picture04"}) {
            const quom::PageView::Shown* picture = player.Item(name);
            QVERIFY2(picture != nullptr && !picture->image.isNull(), name);
            QCOMPARE(picture->box.size(), picture->image.size());
        }
        // Buttons and labels stand above pictures.
        QCOMPARE(player.window.view()->ItemAt(QPoint(152, 152)), player.Item("Picture03"));
        QCOMPARE(player.window.view()->ItemAt(QPoint(162, 162)), player.Item("Label02"));
    }

    // The player paints a page with the drawing the editor's item widgets use: the same
    // pixels, captions, clipping and stacking included. The clock is left out, as it
    // ticks.
    void PaintsThePageAsTheEditorDrawsIt() {
        quom::Page page = FirstPage();
        page.Item(ItemKind::Label, 1).caption = "Wide caption that the label is sized to";
        // A caption wider than its button, cut at the button's edges.
        quom::PageItem& narrow = page.Item(ItemKind::Button, 4);
        Place(narrow, 250, 10);
        narrow.caption = "A caption far wider than the button";
        // An item reaching past the page's edge.
        quom::PageItem& edge = page.Item(ItemKind::Label, 5);
        Place(edge, 360, 280);
        edge.caption = "at the edge";
        edge.font_size = 20;
        const quom::PageView view(std::make_unique<quom::Page>(page));
        const QImage painted = Painted(view);
        const QImage drawn = DrawnByWidgets(page);
        QCOMPARE(painted.size(), drawn.size());
        QVERIFY2(painted == drawn, "the player's page differs from the editor's drawing");
    }

    // Message's box and the failure box close every way a person closes a box, and
    // say so once.
    void MessageBoxesCloseEveryWay_data() {
        QTest::addColumn<QString>("way");
        for (const char* way : {"OK", "Return", "Enter", "Space", "Escape", "close"})
            QTest::newRow(way) << QString::fromLatin1(way);
    }
    void MessageBoxesCloseEveryWay() {
        QFETCH(QString, way);
        quom::MessageBox box(quom::MessageBox::Kind::Failure, QStringLiteral("Title"),
                             QStringLiteral("Something went wrong\non two lines"), nullptr);
        int finished = 0;
        QObject::connect(&box, &quom::MessageBox::Finished, [&finished] { ++finished; });
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QCOMPARE(box.title(), QStringLiteral("Title"));
        QVERIFY(QRect(QPoint(0, 0), box.size()).contains(box.OkButton()));
        // A key the box does not know, and a click beside OK, leave it open.
        QTest::keyClick(&box, Qt::Key_A);
        QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(finished, 0);
        const std::map<QString, Qt::Key> keys{{"Return", Qt::Key_Return},
                                              {"Enter", Qt::Key_Enter},
                                              {"Space", Qt::Key_Space},
                                              {"Escape", Qt::Key_Escape}};
        if (way == QStringLiteral("OK")) {
            QTest::mouseClick(&box, Qt::LeftButton, {}, box.OkButton().center());
        } else if (way == QStringLiteral("close")) {
            box.close();
        } else {
            QTest::keyClick(&box, keys.at(way));
        }
        QTRY_VERIFY(!box.isVisible());
        QCOMPARE(finished, 1);
        box.Finish();  // closing it again tells nobody
        QCOMPARE(finished, 1);
    }

    // The player ends on SIGTERM whatever it shows; it once ignored the signal while
    // the box saying the first page could not be read was open.
    void EndsOnSigtermWithItsErrorBoxOpen() {
        QTemporaryDir dir;
        QProcess player;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        player.setProcessEnvironment(environment);
        player.setWorkingDirectory(dir.path());
        player.start(QStringLiteral(RUN_EXE), {QStringLiteral("missing.qmx")});
        QVERIFY(player.waitForStarted());
        // The message goes to standard error just before the box opens.
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += player.readAllStandardError()).contains("missing.qmx") ||
                                     player.state() == QProcess::NotRunning,
                                 20000);
        QVERIFY2(player.state() == QProcess::Running, said.constData());  // the box holds it
        ::kill(static_cast<pid_t>(player.processId()), SIGTERM);
        const bool ended = player.waitForFinished(20000);
        if (!ended) player.kill();
        QVERIFY2(ended, "the player did not end on SIGTERM");
        QCOMPARE(player.exitStatus(), QProcess::NormalExit);
        QCOMPARE(player.exitCode(), 1);
    }

    void ButtonsCarryOutTheirActions() {
        Player player;
        const QDir folder(player.dir.path());
        QCOMPARE(player.window.ShowPageFile(WritePage(folder, FirstPage(), "firstpag.qmx")),
                 QString());
        WritePage(folder, SecondPage(), "second.qmx");
        player.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&player.window));

        // Message(Hi) shows Hi in a box over the page's window, titled as it is; the
        // page waits until it is closed.
        player.Click("Button1");
        QTRY_VERIFY(OpenBox() != nullptr);
        quom::MessageBox* box = OpenBox();
        QCOMPARE(box->text(), QStringLiteral("Hi"));
        QCOMPARE(box->title(), player.window.title());
        QCOMPARE(box->transientParent(), &player.window);
        QCOMPARE(box->modality(), Qt::ApplicationModal);
        QVERIFY(player.window.runner().Busy());
        QTest::mouseClick(box, Qt::LeftButton, {}, box->OkButton().center());
        QTRY_VERIFY(OpenBox() == nullptr);
        QTRY_VERIFY(!player.window.runner().Busy());

        // StartPage replaces the page in the same window.
        player.Click("Button2");
        QTRY_COMPARE(player.window.size(), QSize(200, 100));
        QCOMPARE(player.Item("Button1")->text, QStringLiteral("Back"));
        player.Click("Button1");
        QTRY_COMPARE(player.window.size(), QSize(400, 300));

        // A press that leaves the item before the release is no click, nor is a press
        // beside the item released on it.
        const QPoint exit = player.Item("Button01")->box.center();
        QTest::mousePress(&player.window, Qt::LeftButton, {}, exit);
        QTest::mouseRelease(&player.window, Qt::LeftButton, {}, QPoint(390, 290));
        QTest::mousePress(&player.window, Qt::LeftButton, {}, QPoint(390, 290));
        QTest::mouseRelease(&player.window, Qt::LeftButton, {}, exit);
        QTest::qWait(50);
        QVERIFY(player.window.isVisible());
        player.Click("Button01");
        QTRY_VERIFY(!player.window.isVisible());
    }

    // Names in pages are code page 1252 texts: StartPage(caf\xE9.qmx) opens "café.qmx",
    // whose slot "caf\xE9.bmp" shows the picture "café.bmp".
    void AccentedNamesOpenTheirUtf8Files() {
        Player player;
        const QDir folder(player.dir.path());
        quom::Page first;
        first.Reset();
        quom::PageItem& go = first.Item(ItemKind::Button, 1);
        Place(go, 10, 10);
        go.action = "StartPage(caf\xE9.qmx);";
        quom::Page second = SecondPage();
        PlacePicture(second, 1, "bitmap_24bit.bmp", 5, 50);
        second.Item(ItemKind::Picture, 1).slot_text = "caf\xE9.bmp";
        quom::WritePagePictures(second, quom::ToPath(folder.path()));
        quom::WritePageFile(second, quom::ToPath(folder.filePath(QStringLiteral(u"café.qmx"))));
        QVERIFY(QFileInfo::exists(folder.filePath(QStringLiteral(u"café.bmp"))));
        QCOMPARE(player.window.ShowPageFile(WritePage(folder, first, "firstpag.qmx")), QString());
        player.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&player.window));

        player.Click("Button1");
        QTRY_COMPARE(player.window.size(), QSize(200, 100));
        const quom::PageView::Shown* picture = player.Item("Picture1");
        QVERIFY(picture != nullptr && !picture->image.isNull());
    }

    // An action that shows page after page keeps no more than one page besides the
    // shown one: the replaced pages once stayed, pictures and all, until it ended.
    void ReplacedPagesGoWhileTheActionRuns() {
        Player player;
        const QDir folder(player.dir.path());
        quom::Page page = SecondPage();
        std::string action;
        for (int i = 0; i < 40; ++i) action += "StartPage(self.qmx);";
        page.Item(ItemKind::Button, 1).action = action;
        QCOMPARE(player.window.ShowPageFile(WritePage(folder, page, "self.qmx")), QString());
        player.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&player.window));

        // Counts the pages shown and the most of them alive at once.
        int shown = 0;
        int alive = 1;
        int most_alive = 1;
        const auto watch = [&alive](quom::PageView* view) {
            QObject::connect(view, &QObject::destroyed, [&alive] { --alive; });
        };
        watch(player.window.view());
        QObject::connect(&player.window, &quom::PlayerWindow::PageShown, [&] {
            ++shown;
            most_alive = std::max(most_alive, ++alive);
            watch(player.window.view());
        });
        player.Click("Button1");
        QTRY_VERIFY(!player.window.runner().Busy());
        QCOMPARE(shown, 40);
        QVERIFY2(most_alive <= 2, qPrintable(QString::number(most_alive)));
    }

    // A page that cannot be read is reported with the reader's message and line.
    void DamagedPagesAreReportedByLine_data() {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("page width") << 121 << "wide"
                                    << "line 121 (page width): 'wide' is not a valid integer value";
        QTest::newRow("missing picture") << 111 << "gone.bmp"
                                         << "line 111 (Picture1 picture-file slot): Cannot open "
                                            "file gone.bmp";
        QTest::newRow("short file") << 0 << ""
                                    << "line 21";
    }
    void DamagedPagesAreReportedByLine() {
        QFETCH(int, line);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QTemporaryDir dir;
        quom::Page page;
        page.Reset();
        std::string bytes = quom::FormatPageFile(page);
        std::vector<std::string> lines;
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t end = bytes.find("\r\n", at);
            lines.push_back(bytes.substr(at, end - at));
            at = end + 2;
        }
        if (line > 0) {
            lines[line - 1] = text.toStdString();
        } else {
            lines.resize(20);  // the captions only
        }
        bytes.clear();
        for (const std::string& l : lines) bytes += l + "\r\n";
        const QString file = QDir(dir.path()).filePath(QStringLiteral("bad.qmx"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes.data(), static_cast<qint64>(bytes.size()));
        out.close();
        const quom::LoadedPage loaded = quom::LoadPage(quom::ToPath(file));
        QVERIFY(loaded.page == nullptr);
        QVERIFY2(QString::fromStdString(loaded.error).contains(message), loaded.error.c_str());
    }

    void UnreadablePagesAreReported() {
        QTemporaryDir dir;
        const QDir folder(dir.path());
        auto error = [](const QString& file) {
            return QString::fromStdString(quom::LoadPage(quom::ToPath(file)).error);
        };
        QVERIFY(error(folder.filePath(QStringLiteral("none.qmx")))
                    .contains(QStringLiteral("File not found")));
        QVERIFY(error(dir.path()).contains(QStringLiteral("not a page file")));
        QVERIFY(error(QStringLiteral("/dev/zero")).contains(QStringLiteral("not a page file")));
    }
};

QTEST_MAIN(PagePlayerTest)
#include "page_player_test.moc"
