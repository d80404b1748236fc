// The editor as it starts: its windows, the main window's layout and the items on the
// design surface. (The program folder's and the error box's rules are the core's, and
// its tables check them.)
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "editor/shell/qt/speed_button.h"
#include "tests/editor/editor_fixture.h"

using quom::ItemKind;

// Each test builds its own EditorFixture and reads the widgets by object name.
class StartupTest : public QObject {
    Q_OBJECT

  private:
    // findChild searches the whole subtree; a missing name stops the entire run with qFatal
    // instead of dereferencing a null pointer later.
    template <typename T = QWidget>
    T* Find(QWidget* parent, const char* name) {
        T* widget = parent->findChild<T*>(QString::fromLatin1(name));
        if (widget == nullptr) qFatal("no widget %s", name);
        return widget;
    }

  private slots:
    // A second EditorWindows set is built on the fixture's dialogs. A minimum equal to the maximum
    // means the window cannot be resized, and none is shown at startup.
    void DialogsHaveTheirCaptionsAndFixedSizes() {
        quom_test::EditorFixture editor;
        quom::EditorWindows windows(editor.dialogs());
        const struct {
            QWidget* window;
            const char* caption;
            int width, height;
        } cases[] = {
            {windows.form2(), "Question", 329, 208},
            {windows.form3(), "About Visual Quom++", 281, 164},
            {windows.form4(), "Select size", 430, 267},
            {windows.form5(), "On Click Event", 405, 275},
        };
        QCOMPARE(windows.form1()->windowTitle(), QStringLiteral("Visual Quom++"));
        for (const auto& c : cases) {
            QCOMPARE(c.window->windowTitle(), QString::fromLatin1(c.caption));
            QCOMPARE(c.window->minimumSize(), QSize(c.width, c.height));
            QCOMPARE(c.window->maximumSize(), QSize(c.width, c.height));
            QVERIFY(!c.window->isVisible());
        }
    }

    // Expected geometries are in the main window's client coordinates, so widgets nested in panels
    // are compared after mapping.
    void MainWindowLayoutMatchesTheTable() {
        quom_test::EditorFixture editor;
        quom::TForm1* form = editor.form1();
        QCOMPARE(form->size(), QSize(560, 394));
        const struct {
            const char* name;
            QRect geometry;  // in the main window's client area
        } cases[] = {
            {"EmptyButton1", {8, 8, 65, 41}},     {"EmptyButton2", {72, 8, 65, 41}},
            {"SpeedButton4", {328, 8, 65, 41}},   {"SpeedButton5", {413, 8, 65, 41}},
            {"EmptyButton6", {485, 8, 65, 41}},   {"Image1", {8, 64, 28, 28}},
            {"Image18", {104, 64, 28, 28}},       {"Edit1", {8, 144, 161, 21}},
            {"SpeedButton6", {8, 168, 161, 17}},  {"ComboBox1", {8, 224, 137, 21}},
            {"SpeedButton7", {152, 224, 17, 17}}, {"Shape1", {40, 248, 105, 17}},
            {"SpeedButton11", {8, 320, 161, 17}}, {"Panel1", {184, 64, 329, 241}},
        };
        for (const auto& c : cases) {
            QWidget* widget = Find(form, c.name);
            // mapTo adds up the offsets of every parent panel, so the rectangle is the widget's
            // place in the form and not in its own parent.
            const QRect actual(widget->mapTo(form, QPoint(0, 0)), widget->size());
            QVERIFY2(actual == c.geometry, c.name);
        }
        // Only the label's position and width are fixed; its height is not checked.
        QCOMPARE(Find(form, "sel")->pos(), QPoint(8, 104));
        QCOMPARE(Find(form, "sel")->width(), 161);
        QCOMPARE(Find(form, "Label26")->geometry().topLeft(), QPoint(72, 272));
        QCOMPARE(Find(form, "Label20")->pos(), QPoint(56, 352));
        QCOMPARE(Find(form, "Label21")->pos(), QPoint(32, 368));
    }

    // At the starting width of 560, SpeedButton5 sits 560 - 413 = 147 from the right edge and
    // EmptyButton6 sits 560 - 485 = 75. After widening to 700, they must keep those distances (553
    // and 625), while Panel1 stays where it was.
    void PanelThreeStaysAtTheRightEdge() {
        quom_test::EditorFixture editor;
        quom::TForm1* form = editor.form1();
        form->show();
        form->resize(700, 500);
        QCOMPARE(Find(form, "SpeedButton5")->mapTo(form, QPoint(0, 0)), QPoint(700 - 147, 8));
        QCOMPARE(Find(form, "EmptyButton6")->mapTo(form, QPoint(0, 0)), QPoint(700 - 75, 8));
        QCOMPARE(Find(form, "Panel1")->pos(), QPoint(184, 64));
    }

    void StartingTextsAndStates() {
        quom_test::EditorFixture editor;
        quom::TForm1* form = editor.form1();
        const struct {
            const char* name;
            const char* caption;
        } buttons[] = {
            {"EmptyButton1", "&New"},   {"EmptyButton2", "&Open"}, {"EmptyButton3", "&Save"},
            {"SpeedButton2", "&Test"},  {"SpeedButton3", "&Help"}, {"SpeedButton4", "&Compile"},
            {"SpeedButton5", "&About"}, {"EmptyButton6", "&Exit"},
        };
        // Each panel button carries an & accelerator in its caption, never takes keyboard focus
        // and has a 16 x 16 glyph.
        for (const auto& b : buttons) {
            auto* button = Find<quom::SpeedButton>(form, b.name);
            QCOMPARE(button->text(), QString::fromLatin1(b.caption));
            QCOMPARE(button->focusPolicy(), Qt::NoFocus);
            QCOMPARE(button->glyph().size(), QSize(16, 16));
        }
        QCOMPARE(Find<QLabel>(form, "sel")->text(), QStringLiteral("No Item Selected"));
        QCOMPARE(Find<QLabel>(form, "Label3D4")->text(), QStringLiteral("NONE();"));
        QVERIFY(Find(form, "Label3D4")->isHidden());
        QCOMPARE(Find<QLabel>(form, "Label26")->text(), QStringLiteral("8"));
        QVERIFY(Find<QLineEdit>(form, "Edit1")->text().isEmpty());
        auto* combo = Find<QComboBox>(form, "ComboBox1");
        // The combo box holds 22 entries, with "Start Page" at index 1, and starts with no text
        // shown.
        QCOMPARE(combo->count(), 22);
        QCOMPARE(combo->itemText(1), QStringLiteral("Start Page"));
        QVERIFY(combo->currentText().isEmpty());
        // The pointer tool shows as chosen: its raised image is hidden.
        QVERIFY(Find(form, "Image1")->isHidden());
        QVERIFY(!Find(form, "Image3")->isHidden());
        QCOMPARE(form->cursor().shape(), Qt::SizeAllCursor);
        QCOMPARE(Find(form, "Panel1")->cursor().shape(), Qt::CrossCursor);
        QCOMPARE(Find(form, "Image8")->cursor().shape(), Qt::ArrowCursor);
        // No widget anywhere in the main window may carry a tooltip.
        for (const QWidget* widget : form->findChildren<QWidget*>()) {
            QVERIFY2(widget->toolTip().isEmpty(), qPrintable(widget->objectName()));
        }
    }

    // For every kind, ids 1 to kItemsPerKind must exist as named widgets on the surface. Each is
    // parked at y = -200, above the visible area, at its kind's default left and with a
    // pointing-hand cursor.
    void SurfaceHoldsEveryItemAndSlotAsWidgets() {
        quom_test::EditorFixture editor;
        QWidget* surface = editor.form1()->Panel1();
        for (ItemKind kind : quom::kAllKinds) {
            for (int id = 1; id <= quom::kItemsPerKind; ++id) {
                const QString name = QString::fromStdString(quom::ItemName(kind, id));
                auto* item = surface->findChild<QWidget*>(name);
                QVERIFY2(item != nullptr, qPrintable(name));
                QCOMPARE(item->y(), -200);
                QCOMPARE(item->x(), quom::DefaultLeft(kind, id));
                QCOMPARE(item->cursor().shape(), Qt::PointingHandCursor);
            }
            // Only one slot label per kind is checked, number 1 for buttons and 11 for the others;
            // it must start hidden.
            const QString slot =
                QString::fromStdString(quom::SlotWidgetName(kind == ItemKind::Button ? 1 : 11));
            QVERIFY(surface->findChild<QLabel*>(slot)->isHidden());
        }
        // A widget's caption need not match its object name: Label27 shows "Label20".
        QCOMPARE(surface->findChild<QLabel*>(QStringLiteral("Label10"))->text(),
                 QStringLiteral("Label10"));
        QCOMPARE(surface->findChild<QLabel*>(QStringLiteral("Label27"))->text(),
                 QStringLiteral("Label20"));
        // A hidden picture lies beneath every button and label.
        QWidget* picture = surface->findChild<QWidget*>(QStringLiteral("Picture1"));
        QCOMPARE(picture->size(), QSize(28, 28));
        // Among siblings, Qt paints later children over earlier ones, so a lower index means the
        // picture lies beneath Button1.
        const QObjectList& children = surface->children();
        QVERIFY(children.indexOf(picture) <
                children.indexOf(surface->findChild<QWidget*>("Button1")));
    }

    // Button 3 is moved to top 10 and mirrored onto its widget. Alt+N must press the &New button,
    // which sends it back to -200 in both the page and the widget; QTRY allows the key to be
    // handled after keyClick returns.
    void AltAcceleratorPressesItsButton() {
        quom_test::EditorFixture editor;
        quom::TForm1* form = editor.form1();
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form));
        editor.page().Item(ItemKind::Button, 3).top = 10;
        form->Panel1()->Mirror();
        QTest::keyClick(form, Qt::Key_N, Qt::AltModifier);
        QTRY_COMPARE(editor.page().Item(ItemKind::Button, 3).top, -200);
        QCOMPARE(form->Panel1()->Button(3)->y(), -200);
    }
};

// QTEST_MAIN creates the application object and runs every private slot in declaration order.
QTEST_MAIN(StartupTest)
#include "startup_test.moc"
