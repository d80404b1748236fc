// The player's window on any screen and for anyone, on the offscreen platform: the page
// scaled on a larger area, clicks mapped back onto it, the keyboard's way through its
// items, and what a screen reader is told of them.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include "editor/page/page_access.h"
#include "editor/page/page_file.h"
#include "pageview/qt/model_text.h"
#include "player/qt/message_box.h"
#include "player/qt/page_accessible.h"
#include "player/qt/page_painting.h"
#include "player/qt/page_view.h"
#include "player/qt/player_window.h"
#include "tests/player/stand_ins.h"

using quom::ItemKind;

namespace {

QString Fixture(const char* name) {
    return QDir(QStringLiteral(QUOM_PAGE_FIXTURES)).filePath(QString::fromLatin1(name));
}

quom::PageItem& Place(quom::Page& page, ItemKind kind, int id, int left, int top) {
    quom::PageItem& item = page.Item(kind, id);
    item.left = left;
    item.top = top;
    return item;
}

// A 640x480 page: buttons out of reading order by number, a label that does something
// and one that does not, a picture that does something and one that does not.
quom::Page ScreenPage() {
    quom::Page page;
    page.Reset();
    page.width = 640;
    page.height = 480;
    page.SetColour(quom::RgbColour(0, 128, 128));
    auto button = [&](int id, int left, int top, const char* caption) {
        quom::PageItem& item = Place(page, ItemKind::Button, id, left, top);
        item.caption = caption;
        item.action = std::string("Message(") + caption + ");";
    };
    button(1, 300, 200, "Middle");
    button(2, 20, 20, "First");
    button(3, 400, 20, "Second");
    button(4, 20, 400, "Last");
    quom::PageItem& note = Place(page, ItemKind::Label, 1, 200, 100);
    note.caption = "A note";
    note.SetColour(quom::RgbColour(255, 255, 0));
    quom::PageItem& link = Place(page, ItemKind::Label, 2, 200, 300);
    link.caption = "Read on";
    link.action = "Message(Label);";
    quom::PageItem& picture = Place(page, ItemKind::Picture, 1, 500, 300);
    picture.picture =
        quom::LoadPictureFile(quom::ToPath(Fixture("bitmap_24bit.bmp")), "bitmap_24bit.bmp");
    picture.slot_text = "sunset.bmp";
    picture.action = "Message(Picture);";
    quom::PageItem& still = Place(page, ItemKind::Picture, 2, 500, 100);
    still.picture = picture.picture;
    still.slot_text = "still.bmp";
    return page;
}

// The names Tab walks through on the screen page, in order.
const QStringList kTabOrder{"First", "Second", "Middle", "Read on", "sunset", "Last"};

struct Player {
    QTemporaryDir dir;
    quom_test::EventLog log{dir.path()};
    quom_test::StandInSound sound{log};
    quom_test::StandInMidi midi{log};
    quom_test::StandInCd cd{log};
    quom::PlayerWindow window{quom::Devices{sound, midi, cd}};

    explicit Player(const quom::Page& page, QSize area = QSize()) {
        quom::WritePagePictures(page, quom::ToPath(dir.path()));
        const QString file = QDir(dir.path()).filePath(QStringLiteral("screen.qmx"));
        quom::WritePageFile(page, quom::ToPath(file));
        QVERIFY(window.ShowPageFile(file).isEmpty());
        window.setTitle(QStringLiteral("screen.qmx"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (area.isValid()) {
            window.resize(area);
            QTRY_COMPARE(window.size(), area);
        }
    }
    const quom::PageView::Shown* Item(const char* name) const {
        return window.view()->Find(QString::fromLatin1(name));
    }
    // The window's picture as it paints it.
    QImage Painted() const {
        QImage image(window.size(), QImage::Format_RGB32);
        QPainter painter(&image);
        quom::PaintPage(painter, *window.view(), window.size(), window.Focused());
        return image;
    }
    // A box's text once it opens; the box is closed.
    QString AnsweredBox() {
        quom::MessageBox* box = nullptr;
        auto open = [&box] {
            for (QWindow* w : QGuiApplication::topLevelWindows()) {
                auto* b = qobject_cast<quom::MessageBox*>(w);
                if (b != nullptr && b->isVisible()) box = b;
            }
            return box != nullptr;
        };
        if (!QTest::qWaitFor(open, 5000)) return QStringLiteral("no box");
        const QString text = box->text();
        box->Finish();
        if (!QTest::qWaitFor([this] { return !window.runner().Busy(); }, 5000))
            return QStringLiteral("still busy");
        return text;
    }
};

// Where an item lies on the window, scaled.
QRect OnWindow(const quom::PageFit& fit, const QRect& box) {
    return QRect(fit.left + static_cast<int>(box.left() * fit.scale),
                 fit.top + static_cast<int>(box.top() * fit.scale),
                 static_cast<int>(box.width() * fit.scale + 0.5),
                 static_cast<int>(box.height() * fit.scale + 0.5));
}

}  // namespace

class PageScreenTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { quom::InstallPageAccessibility(); }

    // The page on areas of several sizes: at its own size exactly as it always was
    // painted; at a whole factor every page pixel an N x N block but where captions
    // are drawn; other factors smooth; always centred on black.
    void ScalesThePageToTheArea_data() {
        QTest::addColumn<QSize>("area");
        QTest::addColumn<QRect>("page");
        QTest::newRow("1x") << QSize(640, 480) << QRect(0, 0, 640, 480);
        QTest::newRow("2x") << QSize(1280, 960) << QRect(0, 0, 1280, 960);
        QTest::newRow("2x, wider") << QSize(1400, 960) << QRect(60, 0, 1280, 960);
        QTest::newRow("3x, taller") << QSize(1920, 1500) << QRect(0, 30, 1920, 1440);
        QTest::newRow("2.25x, full HD") << QSize(1920, 1080) << QRect(240, 0, 1440, 1080);
    }
    void ScalesThePageToTheArea() {
        QFETCH(QSize, area);
        QFETCH(QRect, page);
        Player player(ScreenPage(), area);
        const quom::PageFit fit = player.window.Fit();
        QCOMPARE(QRect(fit.left, fit.top, fit.width, fit.height), page);
        const QImage painted = player.Painted();

        QImage own(player.window.view()->size(), QImage::Format_RGB32);
        {
            QPainter painter(&own);
            player.window.view()->Paint(painter);
        }
        if (fit.scale == 1.0) {
            QVERIFY(painted == own);
            return;
        }
        // Black around the page.
        for (int y = 0; y < area.height(); y += 7) {
            for (int x = 0; x < area.width(); x += 7) {
                if (!page.contains(x, y)) QCOMPARE(painted.pixelColor(x, y), QColor(Qt::black));
            }
        }
        if (!fit.whole()) {
            // Smooth: away from the items, the page's own colour.
            QCOMPARE(painted.pixelColor(page.topLeft() + QPoint(5, 200)), QColor(0, 128, 128));
            QCOMPARE(painted.pixelColor(page.bottomRight() - QPoint(5, 5)), QColor(0, 128, 128));
            return;
        }
        // Whole: every pixel the page's pixels scaled, but where captions are drawn.
        QImage pixels(own.size(), QImage::Format_RGB32);
        {
            QPainter painter(&pixels);
            player.window.view()->Paint(painter, quom::PageView::Layers::Pixels);
        }
        const QImage expected =
            pixels.scaled(page.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        QRegion captions;
        for (const quom::PageView::Shown& shown : player.window.view()->items())
            if (!shown.text.isEmpty()) captions += OnWindow(fit, shown.box);
        int differing = 0;
        int caption_ink = 0;
        for (int y = 0; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x) {
                const QPoint at(page.left() + x, page.top() + y);
                if (painted.pixel(at) == expected.pixel(x, y)) continue;
                if (captions.contains(at)) {
                    ++caption_ink;
                } else {
                    ++differing;
                }
            }
        }
        QCOMPARE(differing, 0);
        QVERIFY(caption_ink > 0);  // the captions are there, drawn over the pixels
    }

    // A click at a scaled item's centre clicks that item, at any scale.
    void ClicksLandOnTheSameItem_data() {
        QTest::addColumn<QSize>("area");
        QTest::newRow("1x") << QSize(640, 480);
        QTest::newRow("2x") << QSize(1280, 960);
        QTest::newRow("2.25x") << QSize(1920, 1080);
    }
    void ClicksLandOnTheSameItem() {
        QFETCH(QSize, area);
        Player player(ScreenPage(), area);
        const quom::PageFit fit = player.window.Fit();
        const struct {
            const char* item;
            const char* box;
        } cases[] = {{"Button1", "Middle"},
                     {"Button4", "Last"},
                     {"Label2", "Label"},
                     {"Picture1", "Picture"}};
        for (const auto& c : cases) {
            const QPoint centre = OnWindow(fit, player.Item(c.item)->box).center();
            QTest::mouseClick(&player.window, Qt::LeftButton, {}, centre);
            QCOMPARE(player.AnsweredBox(), QString::fromLatin1(c.box));
        }
        // The black around the page is no item.
        if (fit.left > 0) {
            QTest::mouseClick(&player.window, Qt::LeftButton, {}, QPoint(fit.left - 1, 10));
            QTest::qWait(20);
            QVERIFY(!player.window.runner().Busy());
        }
    }

    // A window the person enlarged keeps its size for the next page, which it scales
    // the same way; a window at the page's size takes the next page's.
    void EnlargedWindowsStayEnlarged_data() {
        QTest::addColumn<QSize>("area");
        QTest::addColumn<QSize>("next");
        QTest::newRow("own size") << QSize(640, 480) << QSize(320, 240);
        QTest::newRow("enlarged") << QSize(1280, 960) << QSize(1280, 960);
    }
    void EnlargedWindowsStayEnlarged() {
        QFETCH(QSize, area);
        QFETCH(QSize, next);
        quom::Page page = ScreenPage();
        page.Item(ItemKind::Button, 2).action = "StartPage(small.qmx);";
        Player player(page, area);
        quom::Page small;
        small.Reset();
        small.width = 320;
        small.height = 240;
        Place(small, ItemKind::Button, 1, 10, 10).caption = "Back";
        quom::WritePageFile(small, quom::ToPath(QDir(player.dir.path()).filePath("small.qmx")));
        const quom::PageFit fit = player.window.Fit();
        QTest::mouseClick(&player.window, Qt::LeftButton, {},
                          OnWindow(fit, player.Item("Button2")->box).center());
        QTRY_COMPARE(player.window.view()->size(), QSize(320, 240));
        QTRY_COMPARE(player.window.size(), next);
        const quom::PageFit now = player.window.Fit();
        QCOMPARE(now.scale, next.width() / 320.0);
    }

    // Tab and Shift+Tab walk the items in reading order, round; Enter and Space click
    // the one the keyboard is on; nothing is on before the first Tab.
    void TheKeyboardWalksThePage() {
        Player player(ScreenPage());
        const QImage untouched = player.Painted();
        QVERIFY(player.window.Focused() == nullptr);
        QTest::keyClick(&player.window, Qt::Key_Return);
        QTest::qWait(20);
        QVERIFY(!player.window.runner().Busy());  // Enter on no item does nothing

        QStringList walked;
        for (int i = 0; i < kTabOrder.size() + 1; ++i) {
            QTest::keyClick(&player.window, Qt::Key_Tab);
            walked << QString::fromStdString(quom::AccessibleName(*player.window.Focused()));
        }
        QCOMPARE(walked, kTabOrder + QStringList{kTabOrder.first()});
        QTest::keyClick(&player.window, Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QString::fromStdString(quom::AccessibleName(*player.window.Focused())),
                 kTabOrder.last());
        QTest::keyClick(&player.window, Qt::Key_Backtab);
        QCOMPARE(QString::fromStdString(quom::AccessibleName(*player.window.Focused())),
                 QStringLiteral("sunset"));
        QTest::keyClick(&player.window, Qt::Key_Space);
        QCOMPARE(player.AnsweredBox(), QStringLiteral("Picture"));
        QTest::keyClick(&player.window, Qt::Key_Tab);
        QTest::keyClick(&player.window, Qt::Key_Enter);
        QCOMPARE(player.AnsweredBox(), QStringLiteral("Last"));

        // The frame: one dotted ring just around the item, and nothing else changed.
        const QImage framed = player.Painted();
        const QRect box = player.Item("Button4")->box;
        const QRect ring = box.adjusted(-1, -1, 1, 1);
        int frame_pixels = 0;
        for (int y = 0; y < framed.height(); ++y) {
            for (int x = 0; x < framed.width(); ++x) {
                if (framed.pixel(x, y) == untouched.pixel(x, y)) continue;
                QVERIFY2(ring.contains(x, y) && !box.contains(x, y),
                         qPrintable(QStringLiteral("changed at %1,%2").arg(x).arg(y)));
                QCOMPARE(framed.pixelColor(x, y), quom::FocusColour());
                ++frame_pixels;
            }
        }
        QVERIFY(frame_pixels >= box.width());  // dotted: about half the ring
    }

    // F11 and the option go full screen; Escape leaves it and never ends the page.
    void FullScreenComesAndGoes() {
        Player player(ScreenPage());
        QTest::keyClick(&player.window, Qt::Key_F11);
        QTRY_VERIFY(player.window.IsFullScreen());
        QTest::keyClick(&player.window, Qt::Key_Escape);
        QTRY_VERIFY(!player.window.IsFullScreen());
        QTest::keyClick(&player.window, Qt::Key_Escape);
        QTest::qWait(20);
        QVERIFY(player.window.isVisible());
        QTest::keyClick(&player.window, Qt::Key_F11);
        QTRY_VERIFY(player.window.IsFullScreen());
        QTest::keyClick(&player.window, Qt::Key_F11);
        QTRY_VERIFY(!player.window.IsFullScreen());
        QCOMPARE(player.window.size(), QSize(640, 480));
    }

    // A screen reader finds the window by the page's title, every item in reading
    // order with its role and name, the keyboard's item focused, and can press buttons.
    void ScreenReadersFindEveryItem() {
        Player player(ScreenPage());
        // Found as the application's readers find it: among its top-level windows.
        QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
        QAccessibleInterface* window = nullptr;
        for (int i = 0; i < application->childCount(); ++i) {
            if (application->child(i)->object() == &player.window) window = application->child(i);
        }
        QVERIFY(window != nullptr);
        QCOMPARE(window->parent(), application);
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), QStringLiteral("screen.qmx"));
        QStringList read;
        for (int i = 0; i < window->childCount(); ++i) {
            QAccessibleInterface* item = window->child(i);
            QCOMPARE(item->parent(), window);
            QCOMPARE(window->indexOfChild(item), i);
            const char* role = item->role() == QAccessible::Button       ? "button"
                               : item->role() == QAccessible::StaticText ? "text"
                               : item->role() == QAccessible::Graphic    ? "graphic"
                                                                         : "other";
            read << QString::fromLatin1(role) + u' ' + item->text(QAccessible::Name);
        }
        QCOMPARE(read,
                 (QStringList{"button First", "button Second", "text A note", "graphic still",
                              "button Middle", "button Read on", "button sunset", "button Last"}));

        QVERIFY(window->focusChild() == nullptr);
        QTest::keyClick(&player.window, Qt::Key_Tab);
        QAccessibleInterface* first = window->focusChild();
        QVERIFY(first != nullptr && first->state().focused);
        QCOMPARE(first->text(QAccessible::Name), QStringLiteral("First"));
        QCOMPARE(first->rect(), QRect(player.window.mapToGlobal(QPoint(20, 20)), QSize(65, 41)));

        QAccessibleActionInterface* press = window->child(4)->actionInterface();
        QVERIFY(press != nullptr);
        press->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(player.AnsweredBox(), QStringLiteral("Middle"));
        QVERIFY(window->child(2)->actionInterface() == nullptr);  // text is no button
    }

    // A Message box reads as an alert titled as the page's window, with its text, and
    // its OK button closes it.
    void ScreenReadersReadTheMessageBox() {
        Player player(ScreenPage());
        QTest::mouseClick(&player.window, Qt::LeftButton, {}, player.Item("Button1")->box.center());
        QAccessibleInterface* application = QAccessible::queryAccessibleInterface(qApp);
        QAccessibleInterface* alert = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            for (int i = 0; i < application->childCount(); ++i) {
                QAccessibleInterface* child = application->child(i);
                if (child->role() == QAccessible::AlertMessage && !child->state().invisible)
                    alert = child;
            }
            return alert != nullptr;
        }));
        QCOMPARE(alert->text(QAccessible::Name), QStringLiteral("screen.qmx"));
        QCOMPARE(alert->text(QAccessible::Description), QStringLiteral("Middle"));
        QCOMPARE(alert->childCount(), 2);
        QCOMPARE(alert->child(0)->role(), QAccessible::StaticText);
        QCOMPARE(alert->child(0)->text(QAccessible::Name), QStringLiteral("Middle"));
        QAccessibleInterface* ok = alert->child(1);
        QCOMPARE(ok->role(), QAccessible::Button);
        QCOMPARE(ok->text(QAccessible::Name), QStringLiteral("OK"));
        QCOMPARE(alert->indexOfChild(ok), 1);
        ok->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(!player.window.runner().Busy());
    }

    // Another page brings its own items; the old ones read nothing.
    void ScreenReadersFollowThePages() {
        quom::Page page = ScreenPage();
        page.Item(ItemKind::Button, 2).action = "StartPage(second.qmx);";
        Player player(page);
        quom::Page second;
        second.Reset();
        Place(second, ItemKind::Button, 1, 10, 10).caption = "Back";
        quom::WritePageFile(second, quom::ToPath(QDir(player.dir.path()).filePath("second.qmx")));
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&player.window);
        const QAccessible::Id old = QAccessible::uniqueId(window->child(0));
        QTest::mouseClick(&player.window, Qt::LeftButton, {}, player.Item("Button2")->box.center());
        QTRY_COMPARE(window->childCount(), 1);
        QCOMPARE(window->child(0)->text(QAccessible::Name), QStringLiteral("Back"));
        QVERIFY(QAccessible::accessibleInterface(old) == nullptr);
    }
};

QTEST_MAIN(PageScreenTest)
#include "page_screen_test.moc"
