// Every caption of the editor's windows fits its widget, with the faces the editor
// draws them in, on a computer whose only fonts are DejaVu's (a bare desktop). Guards
// against captions cut at their widget's edge ("Compile" on the toolbar) or running
// into the widget beside them ("Color:" into its swatch) when the windows' font falls
// back to whatever face the computer has.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "editor/shell/qt/design_surface.h"
#include "editor/shell/qt/editor_windows.h"
#include "editor/shell/qt/speed_button.h"
#include "pageview/qt/bevel.h"
#include "pageview/qt/model_text.h"
#include "tests/editor/scripted_dialogs.h"
#include "tests/pageview/bare_desktop_fonts.h"

namespace {

// The room a caption needs inside its widget beyond its text: a speed button's two
// bevels and its glyph with the space after it, a push button's frame.
int Needed(QWidget* widget, const QString& text) {
    const int advance = widget->fontMetrics().horizontalAdvance(QString(text).remove(u'&'));
    if (auto* speed = qobject_cast<quom::SpeedButton*>(widget)) {
        const int glyph = speed->glyph().isNull() ? 0 : speed->glyph().width() + 2;
        return advance + glyph + 4;
    }
    if (qobject_cast<QPushButton*>(widget)) return advance + 4;
    return advance;
}

QString Caption(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
    return {};
}

// A label's caption as it is drawn: from its left edge over the text's width.
QRect TextBox(QLabel* label) {
    QRect box = label->geometry();
    box.setWidth(label->fontMetrics().horizontalAdvance(label->text()));
    return box;
}

}  // namespace

class CaptionsFitTest : public QObject {
    Q_OBJECT
  private slots:
    void EveryCaptionFitsItsWidget() {
        quom::ScriptedDialogs dialogs;
        const QTemporaryDir program_folder;
        quom::EditorWindows windows(
            dialogs, [&] { return quom::ToPath(program_folder.path() + QStringLiteral("/quom")); });
        const QList<QWidget*> tops = {windows.form1(), windows.form2(), windows.form3(),
                                      windows.form4(), windows.form5()};
        int captions = 0;
        QStringList problems;
        for (QWidget* top : tops) {
            for (QWidget* widget : top->findChildren<QWidget*>()) {
                const QString text = Caption(widget);
                // The page's items on the design surface are the page's, not the
                // window's captions.
                if (text.isEmpty() || widget->isHidden() ||
                    qobject_cast<quom::DesignSurface*>(widget->parentWidget()) != nullptr) {
                    continue;
                }
                ++captions;
                const QString where = top->objectName() + QLatin1Char('.') + widget->objectName() +
                                      QStringLiteral(" \"") + text + QLatin1Char('"');
                auto* wrapped = qobject_cast<QLabel*>(widget);
                if (wrapped != nullptr && wrapped->wordWrap()) {
                    // A label that breaks its lines needs the height of them all.
                    if (wrapped->heightForWidth(wrapped->width()) > wrapped->height()) {
                        problems << where + QStringLiteral(" needs %1 pixels of height, has %2")
                                                .arg(wrapped->heightForWidth(wrapped->width()))
                                                .arg(wrapped->height());
                    }
                    continue;
                }
                if (Needed(widget, text) > widget->width()) {
                    problems << where + QStringLiteral(" needs %1 pixels, has %2")
                                            .arg(Needed(widget, text))
                                            .arg(widget->width());
                }
                // A label sizes itself to its caption; what it must not do is run
                // into the widget beside it.
                auto* label = qobject_cast<QLabel*>(widget);
                if (label == nullptr) continue;
                const QRect box = TextBox(label);
                for (QWidget* other : widget->parentWidget()->findChildren<QWidget*>(
                         QString(), Qt::FindDirectChildrenOnly)) {
                    if (other == widget || other->isHidden() ||
                        qobject_cast<quom::Bevel*>(other) != nullptr ||
                        other->geometry().contains(widget->geometry())) {
                        continue;  // itself, and the rules and backgrounds it lies on
                    }
                    if (box.intersects(other->geometry()))
                        problems << where + QStringLiteral(" runs into ") + other->objectName();
                }
            }
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("\n"))));
        QVERIFY(captions > 20);  // the walk found the windows' captions
    }
};

int main(int argc, char** argv) {
    QTemporaryDir fonts;
    if (!quom_test::UseBareDesktopFonts(fonts)) return 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CaptionsFitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "captions_fit_test.moc"
