// The About box and its picture button.
#include <QTest>
#include <QTimer>

#include "editor/shell/qt/tform3.h"
#include "tests/editor/editor_fixture.h"

class AboutBoxTest : public QObject {
    Q_OBJECT

  private slots:
    // The press lands inside the button at (30, 20). The release at x = 100 lies past its 63-pixel
    // width, so it must count as leaving the button, not as a click.
    void PictureButtonShowsThePressedPictureWhileHeld() {
        quom::TForm3 about;
        about.show();
        quom::PictureButton* ok = about.OkButton();
        QCOMPARE(ok->geometry(), QRect(109, 120, 63, 39));
        QCOMPARE(ok->raised()->objectName(), QStringLiteral("Image2"));
        QTest::mousePress(ok, Qt::LeftButton, {}, QPoint(30, 20));
        QVERIFY(ok->raised()->isHidden());
        QVERIFY(!ok->pressed()->isHidden());
        // Released outside the button: the raised picture comes back, the box stays.
        QTest::mouseRelease(ok, Qt::LeftButton, {}, QPoint(100, 20));
        QVERIFY(!ok->raised()->isHidden());
        QVERIFY(about.isVisible());
        QTest::mouseClick(ok, Qt::LeftButton, {}, QPoint(30, 20));
        QVERIFY(!about.isVisible());
        QCOMPARE(about.result(), int(QDialog::Accepted));
    }

    void AboutCommandShowsTheBoxModally() {
        quom_test::EditorFixture editor;
        bool was_modal = false;
        // This zero-delay timer fires once the About command's modal loop runs. It finds the box
        // as the active modal widget and closes it with OK. If it finds none, was_modal stays
        // false and the test fails.
        QTimer::singleShot(0, [&] {
            auto* about = qobject_cast<quom::TForm3*>(QApplication::activeModalWidget());
            if (about == nullptr) return;
            was_modal = about->isVisible();
            QTest::mouseClick(about->OkButton(), Qt::LeftButton, {}, QPoint(30, 20));
        });
        // Closes any modal window still open after five seconds, so a failure cannot hang the
        // test.
        QTimer::singleShot(5000, [] {
            if (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
        // Returns only after the modal box has closed.
        editor.form1()->SpeedButton5Click();
        QVERIFY(was_modal);
        // Showing the box must not go through the scripted dialogs.
        QVERIFY(editor.dialogs().shown.empty());
    }
};

// Builds the application's main, which runs each private slot as a test.
QTEST_MAIN(AboutBoxTest)
#include "about_box_test.moc"
