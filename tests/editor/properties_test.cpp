// The property panel: the caption box, the colour, font-size and marker commands,
// which kinds of item each acts on, and the 8-bit page texts as the box and the
// surface show them.
#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "editor/page/colour.h"
#include "editor/page/page_file.h"
#include "editor/shell/qt/page_line_validator.h"
#include "editor/shell/qt/qt_dialogs.h"
#include "editor/shell/qt/shape.h"
#include "editor/shell/qt/speed_button.h"
#include "editor/shell/qt/tform4.h"
#include "pageview/qt/colour_qt.h"
#include "pageview/qt/model_text.h"
#include "tests/editor/editor_fixture.h"

using quom::Colour;
using quom::ItemKind;
using quom::ScriptedDialogs;
using quom_test::EditorFixture;

namespace {

constexpr Colour kBlue = quom::RgbColour(0, 0, 255);
constexpr Colour kGreen = quom::RgbColour(0, 128, 0);
constexpr Colour kRed = quom::RgbColour(255, 0, 0);
constexpr Colour kSilver = quom::RgbColour(0xC0, 0xC0, 0xC0);

QLineEdit* Edit1(quom::TForm1* form) {
    return form->findChild<QLineEdit*>(QStringLiteral("Edit1"));
}
QString Label26(quom::TForm1* form) {
    return form->findChild<QLabel*>(QStringLiteral("Label26"))->text();
}
quom::Shape* Shape1(quom::TForm1* form) {
    return form->findChild<quom::Shape*>(QStringLiteral("Shape1"));
}

void Click(quom::TForm1* form, const QString& name) {
    auto* button = form->findChild<quom::SpeedButton*>(name);
    if (button == nullptr) qFatal("no button %s", qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
}

// Types text as key presses, one per character, whatever its code point (Qt's
// key clicks take ASCII only).
void Type(QWidget* widget, const QString& text) {
    for (const uint c : text.toUcs4()) {
        const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, one);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, one);
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

// Selects an item (any text for sel, as the selection is only a name) and waits
// for the refresh; "No Item Selected" leaves the selection as the editor starts.
void Select(EditorFixture& editor, const QString& name) {
    if (name != QStringLiteral("No Item Selected"))
        quom_test::SelectAndRefresh(editor.form1(), qPrintable(name));
}

// A step for the size dialog: the sample is dragged to width x height, then OK.
std::function<void(QDialog&)> SizeTo(int width, int height) {
    return [width, height](QDialog& window) {
        auto& dialog = static_cast<quom::TForm4&>(window);
        dialog.FormMouseDown();
        dialog.FormMouseMove(QPoint(8 + width, 8 + height));
        dialog.FormMouseUp();
        dialog.Image1Click();
    };
}

std::vector<QString> Messages(const EditorFixture& editor) {
    return const_cast<EditorFixture&>(editor).dialogs().Texts(ScriptedDialogs::Kind::Message);
}

}  // namespace

class PropertiesTest : public QObject {
    Q_OBJECT

  private slots:
    // Each command against each kind of selection: the page changes, or a message
    // says why not, or nothing happens at all. Every dialog is answered: colour
    // blue, font size "20", the size dialog 200 x 50 and OK.
    void CommandsActOnTheirKindsOnly_data() {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("command");  // a panel button, or "Edit1" for typing
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("page_changes");
        const QString button = "Button3", label = "Label3", picture = "Picture3",
                      none = "No Item Selected";
        const QString select_button = "Select a button first.";
        const QString select_label = "Select a Label first.";
        const struct {
            const char* command;
            const char* title;
            bool button, label, picture;  // which kinds it changes
            const QString* message;       // for the kinds it does not, or nullptr
        } commands[] = {
            {"Edit1", "caption", true, true, false, nullptr},
            {"SpeedButton6", "size", true, false, false, &select_button},
            {"SpeedButton8", "colour", false, true, false, nullptr},
            {"SpeedButton9", "font size", true, true, false, nullptr},
            {"SpeedButton10", "time", false, true, false, &select_label},
            {"SpeedButton11", "date", false, true, false, &select_label},
        };
        for (const auto& c : commands) {
            const std::pair<QString, bool> kinds[] = {
                {button, c.button}, {label, c.label}, {picture, c.picture}, {none, false}};
            for (const auto& [selected, changes] : kinds) {
                const QString message = changes || c.message == nullptr ? QString() : *c.message;
                QTest::addRow("%s, %s", c.title, qPrintable(selected))
                    << selected << QString::fromLatin1(c.command) << message << changes;
            }
        }
    }
    void CommandsActOnTheirKindsOnly() {
        QFETCH(QString, selected);
        QFETCH(QString, command);
        QFETCH(QString, message);
        QFETCH(bool, page_changes);
        EditorFixture editor;
        quom::TForm1* form = editor.form1();
        Select(editor, selected);
        editor.dialogs().colours.push_back(kBlue);
        editor.dialogs().inputs.push_back(QStringLiteral("20"));
        editor.dialogs().windows.push_back(SizeTo(200, 50));
        const auto before = quom_test::PageLines(editor.page());

        if (command == "Edit1") {
            QTest::keyClicks(Edit1(form), QStringLiteral("X"));
        } else {
            Click(form, command);
        }

        QCOMPARE(quom_test::PageLines(editor.page()) != before, page_changes);
        QCOMPARE(Messages(editor),
                 message.isEmpty() ? std::vector<QString>{} : std::vector<QString>{message});
        QVERIFY(editor.Errors().empty());
        // The font size display shows the answer whatever is selected.
        if (command == "SpeedButton9") QCOMPARE(Label26(form), QStringLiteral("20"));
    }

    // Answers to "Enter Font Size 8-32": the display shows the answer first, then
    // a label or a button takes it as an integer, without a range check.
    void FontSizeAnswers_data() {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QVariant>("answer");  // null: Cancel
        QTest::addColumn<QString>("display");
        QTest::addColumn<int>("font_size");  // the item's afterwards; it starts at 20
        QTest::addColumn<QString>("error");
        const QVariant cancel;
        QTest::newRow("cancel gives the default 8") << "Label5" << cancel << "8" << 8 << "";
        QTest::newRow("40: beyond the prompt's range")
            << "Button5" << QVariant("40") << "40" << 40 << "";
        QTest::newRow("2: below it") << "Label5" << QVariant("2") << "2" << 2 << "";
        QTest::newRow("leading blanks and a sign")
            << "Label5" << QVariant("  +12") << "  +12" << 12 << "";
        QTest::newRow("hexadecimal after $") << "Button5" << QVariant("$1A") << "$1A" << 26 << "";
        QTest::newRow("hexadecimal after 0x") << "Label5" << QVariant("0x10") << "0x10" << 16 << "";
        QTest::newRow("letters") << "Label5" << QVariant("abc") << "abc" << 20
                                 << "'abc' is not a valid integer value.";
        QTest::newRow("a trailing blank")
            << "Button5" << QVariant("12 ") << "12 " << 20 << "'12 ' is not a valid integer value.";
        QTest::newRow("a decimal point") << "Label5" << QVariant("12.5") << "12.5" << 20
                                         << "'12.5' is not a valid integer value.";
        QTest::newRow("empty") << "Label5" << QVariant("") << "" << 20
                               << "'' is not a valid integer value.";
        QTest::newRow("too large for an integer")
            << "Label5" << QVariant("99999999999") << "99999999999" << 20
            << "'99999999999' is not a valid integer value.";
        QTest::newRow("a picture: only the display")
            << "Picture5" << QVariant("abc") << "abc" << 20 << "";
    }
    void FontSizeAnswers() {
        QFETCH(QString, selected);
        QFETCH(QVariant, answer);
        QFETCH(QString, display);
        QFETCH(int, font_size);
        QFETCH(QString, error);
        EditorFixture editor;
        quom::TForm1* form = editor.form1();
        for (ItemKind kind : {ItemKind::Button, ItemKind::Label, ItemKind::Picture})
            editor.page().Item(kind, 5).font_size = 20;
        Select(editor, selected);
        if (!answer.isNull()) editor.dialogs().inputs.push_back(answer.toString());

        Click(form, QStringLiteral("SpeedButton9"));

        const auto& shown = editor.dialogs().shown;
        QVERIFY(!shown.empty());
        QCOMPARE(shown.front().kind, ScriptedDialogs::Kind::InputBox);
        QCOMPARE(shown.front().title, QStringLiteral("Enter Font Size 8-32"));
        QCOMPARE(shown.front().text, QStringLiteral("Enter Font Size 8-32"));
        QCOMPARE(Label26(form), display);
        QCOMPARE(form->SelectedItem()->font_size, font_size);
        QCOMPARE(editor.Errors(),
                 error.isEmpty() ? std::vector<QString>{} : std::vector<QString>{error});
    }

    // The label sizes itself to its caption in its font, four pixels more each way.
    void LabelFollowsItsCaptionAndFont() {
        EditorFixture editor;
        quom::TForm1* form = editor.form1();
        Select(editor, "Label5");
        QLabel* label = form->Panel1()->Label(5);
        const auto expected_size = [label](const QString& text) {
            const QFontMetrics metrics(label->font());
            return QSize(metrics.horizontalAdvance(text) + 4, metrics.height() + 4);
        };
        QLineEdit* edit = Edit1(form);
        std::vector<std::string> captions;
        std::vector<QSize> sizes;
        connect(edit, &QLineEdit::textChanged, this, [&] {
            captions.push_back(editor.page().Item(ItemKind::Label, 5).caption);
            sizes.push_back(label->size());
        });
        // Cleared, then typed: the caption changes at every keystroke.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, QStringLiteral("Hello"));
        QCOMPARE(captions, (std::vector<std::string>{"", "H", "He", "Hel", "Hell", "Hello"}));
        QCOMPARE(sizes.back(), expected_size(QStringLiteral("Hello")));
        QCOMPARE(label->text(), QStringLiteral("Hello"));
        const QSize at_10_points = label->size();

        editor.dialogs().inputs.push_back(QStringLiteral("20"));
        Click(form, QStringLiteral("SpeedButton9"));
        QCOMPARE(label->font().pointSize(), 20);
        QCOMPARE(label->size(), expected_size(QStringLiteral("Hello")));
        QVERIFY(label->width() > at_10_points.width());
        QVERIFY(label->height() > at_10_points.height());

        Click(form, QStringLiteral("SpeedButton10"));
        QCOMPARE(label->text(), QStringLiteral("V_Time"));
        QCOMPARE(label->size(), expected_size(QStringLiteral("V_Time")));
    }

    // The markers leave the caption box alone: one more keystroke puts the box's
    // whole text back.
    void MarkersDoNotRefreshTheCaptionBox() {
        EditorFixture editor;
        quom::TForm1* form = editor.form1();
        Select(editor, "Label01");
        Click(form, QStringLiteral("SpeedButton11"));
        const quom::PageItem& label = editor.page().Item(ItemKind::Label, 11);
        QCOMPARE(label.caption, std::string("V_Date"));
        QCOMPARE(Edit1(form)->text(), QStringLiteral("Label01"));
        Edit1(form)->end(false);
        QTest::keyClicks(Edit1(form), QStringLiteral("x"));
        QCOMPARE(label.caption, std::string("Label01x"));

        Click(form, QStringLiteral("SpeedButton10"));
        QCOMPARE(label.caption, std::string("V_Time"));
        quom_test::SelectAndRefresh(form, "Label01");
        QCOMPARE(Edit1(form)->text(), QStringLiteral("V_Time"));
    }

    // The refresh writes the caption into the box, and the box writes it back: every
    // byte of an 8-bit caption survives, the code page's unused ones too.
    void RefreshWritesEveryCaptionBackUnchanged_data() {
        QTest::addColumn<QByteArray>("caption");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Latin-1 letter") << QByteArray("caf\xE9") << QString::fromUtf8("café");
        QTest::newRow("code page's own characters")
            << QByteArray("\x80 \x85 \x9F") << QString::fromUtf8("€ … Ÿ");
        QTest::newRow("bytes the code page leaves unused")
            << QByteArray("a\x81\x8D\x8F\x90\x9D")
            << QStringLiteral("a\u0081\u008D\u008F\u0090\u009D");
        QTest::newRow("empty") << QByteArray("") << QString();
    }
    void RefreshWritesEveryCaptionBackUnchanged() {
        QFETCH(QByteArray, caption);
        QFETCH(QString, shown);
        EditorFixture editor;
        quom::TForm1* form = editor.form1();
        for (ItemKind kind : {ItemKind::Button, ItemKind::Label}) {
            editor.page().Item(kind, 2).caption = caption.toStdString();
            form->Panel1()->Mirror();
            quom_test::SelectAndRefresh(form, kind == ItemKind::Button ? "Button2" : "Label2");
            QCOMPARE(Edit1(form)->text(), shown);
            QCOMPARE(editor.page().Item(kind, 2).caption, caption.toStdString());
        }
        QCOMPARE(form->Panel1()->Button(2)->caption(), shown);
        QCOMPARE(form->Panel1()->Label(2)->text(), shown);
    }

    // A caption opened from a page file, shown in the box and on the surface, edited
    // and saved: the three agree, in the file's code page.
    void CaptionsAreWindows1252InTheBoxOnTheSurfaceAndInTheFile() {
        quom::Page written;
        written.Item(ItemKind::Label, 1).caption = "caf\xE9";
        EditorFixture editor;
        const QString file = editor.Scratch(QStringLiteral("cafe.qmx"));
        quom_test::WriteBytes(file, quom::FormatPageFile(written));
        editor.dialogs().files.push_back(file);
        quom::TForm1* form = editor.form1();
        form->EmptyButton2Click();
        Select(editor, "Label1");
        QCOMPARE(Edit1(form)->text(), QString::fromUtf8("café"));
        QCOMPARE(form->Panel1()->Label(1)->text(), QString::fromUtf8("café"));

        // "€" is in the code page; "ł" and an emoji are not and show as "?" at once.
        Edit1(form)->end(false);
        Type(Edit1(form), QString::fromUtf8("€ł😀"));
        QCOMPARE(editor.page().Item(ItemKind::Label, 1).caption, std::string("caf\xE9\x80??"));
        QCOMPARE(Edit1(form)->text(), QString::fromUtf8("café€??"));
        QCOMPARE(form->Panel1()->Label(1)->text(), QString::fromUtf8("café€??"));

        const QString saved = editor.Scratch(QStringLiteral("saved.qmx"));
        editor.dialogs().files.push_back(editor.Scratch(QStringLiteral("saved")));
        form->EmptyButton3Click();
        QVERIFY(quom_test::ReadBytes(saved).find("\r\ncaf\xE9\x80??\r\n") != std::string::npos);
        QVERIFY(editor.Errors().empty());
    }

    // What reaches the caption box becomes one line of the code page.
    void PageLineTextKeepsATextOnOneLine_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        QTest::newRow("LF") << "one\ntwo"
                            << "one two";
        QTest::newRow("CR LF is one break") << "one\r\ntwo"
                                            << "one two";
        QTest::newRow("CR") << "one\rtwo"
                            << "one two";
        QTest::newRow("LF CR is two") << "one\n\rtwo"
                                      << "one  two";
        QTest::newRow("breaks at the ends") << "\r\nmid\n"
                                            << " mid ";
        QTest::newRow("the end-of-file mark") << QStringLiteral("a\u001Ab") << "a b";
        QTest::newRow("a tab stays") << "a\tb"
                                     << "a\tb";
        QTest::newRow("outside the code page")
            << QString::fromUtf8("ł€😀") << QString::fromUtf8("?€?");
    }
    void PageLineTextKeepsATextOnOneLine() {
        QFETCH(QString, text);
        QFETCH(QString, line);
        QCOMPARE(quom::PageLineText(text), line);
    }

    // Pasting several lines into the caption box must not break the page file: it
    // stays 343 lines and opens again with the same caption.
    void PastedLineBreaksNeverReachThePageFile() {
        EditorFixture editor;
        quom::TForm1* form = editor.form1();
        Select(editor, "Button7");
        QLineEdit* edit = Edit1(form);
        edit->selectAll();
        QApplication::clipboard()->setText(QStringLiteral("one\ntwo\r\nthree\rfour\u001Afive"));
        edit->paste();
        QCOMPARE(edit->text(), QStringLiteral("one two three four five"));
        QCOMPARE(editor.page().Item(ItemKind::Button, 7).caption,
                 std::string("one two three four five"));
        // Set by the program, not typed, a text is kept on one line as well.
        edit->setText(QStringLiteral("six\nseven"));
        QCOMPARE(editor.page().Item(ItemKind::Button, 7).caption, std::string("six seven"));

        const QString saved = editor.Scratch(QStringLiteral("lines.qmx"));
        editor.dialogs().files.push_back(editor.Scratch(QStringLiteral("lines")));
        form->EmptyButton3Click();
        const std::string bytes = quom_test::ReadBytes(saved);
        QCOMPARE(std::count(bytes.begin(), bytes.end(), '\r'), 343);
        QCOMPARE(std::count(bytes.begin(), bytes.end(), '\n'), 343);

        EditorFixture reopened;
        reopened.dialogs().files.push_back(saved);
        reopened.form1()->EmptyButton2Click();
        QCOMPARE(reopened.page().Item(ItemKind::Button, 7).caption, std::string("six seven"));
        QVERIFY(reopened.Errors().empty());
    }

    // Selecting an item rewrote its caption through the caption box: one longer than
    // the box holds (32,767 characters) came back cut, a lone LF (legal in a page file)
    // as a blank, and Save wrote them so. Selecting changes nothing: a page opened,
    // every item selected and saved gives the same bytes.
    void SelectingNeverChangesACaption_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QByteArray>("caption");
        const QByteArray longer = QByteArray(40000, 'a') + "end";
        QTest::newRow("longer than the box holds") << "Button3" << longer;
        QTest::newRow("a lone LF") << "Label4" << QByteArray("one\ntwo");
        QTest::newRow("LFs at the ends, second bank") << "Label01" << QByteArray("\nedge\n");
        QTest::newRow("long with an LF") << "Button02" << QByteArray("x\n") + longer;
    }
    void SelectingNeverChangesACaption() {
        QFETCH(QString, item);
        QFETCH(QByteArray, caption);
        quom::Page written;
        written.Reset();
        written.pool().Find(item.toStdString())->caption = caption.toStdString();
        const std::string page_bytes = quom::FormatPageFile(written);
        EditorFixture editor;
        const QString opened = editor.Scratch(QStringLiteral("opened.qmx"));
        quom_test::WriteBytes(opened, page_bytes);
        editor.dialogs().files.push_back(opened);
        quom::TForm1* form = editor.form1();
        form->EmptyButton2Click();
        QCOMPARE(editor.page().pool().Find(item.toStdString())->caption, caption.toStdString());

        quom_test::SelectAndRefresh(form, "Button1");
        quom_test::SelectAndRefresh(form, qPrintable(item));
        QCOMPARE(editor.page().pool().Find(item.toStdString())->caption, caption.toStdString());
        quom_test::SelectAndRefresh(form, "Picture1");
        QCOMPARE(editor.page().pool().Find(item.toStdString())->caption, caption.toStdString());

        const QString saved = editor.Scratch(QStringLiteral("saved.qmx"));
        editor.dialogs().files.push_back(editor.Scratch(QStringLiteral("saved")));
        form->EmptyButton3Click();
        QVERIFY(editor.Errors().empty());
        QVERIFY(quom_test::ReadBytes(saved) == page_bytes);
    }

    // Typing is what cleans a caption: the box shows a lone LF as a blank, and the
    // first keystroke gives the item the box's text.
    void TypingCleansTheCaptionTheBoxShows() {
        EditorFixture editor;
        quom::TForm1* form = editor.form1();
        quom::PageItem& label = editor.page().Item(ItemKind::Label, 4);
        label.caption = "one\ntwo";
        form->Panel1()->Mirror();
        quom_test::SelectAndRefresh(form, "Label4");
        QCOMPARE(Edit1(form)->text(), QStringLiteral("one two"));
        QCOMPARE(label.caption, std::string("one\ntwo"));
        Edit1(form)->end(false);
        QTest::keyClicks(Edit1(form), QStringLiteral("!"));
        QCOMPARE(label.caption, std::string("one two!"));
    }

    // "Change Form Color": the surface and every label still following it take the
    // colour, hidden ones included; the swatch stays; Cancel changes nothing.
    void PageColourCarriesTheFollowingLabels() {
        EditorFixture editor;
        quom::TForm1* form = editor.form1();
        quom::Page& page = editor.page();
        page.Item(ItemKind::Label, 5).SetColour(kRed);
        form->Panel1()->Mirror();
        editor.dialogs().colours = {kGreen, std::nullopt};

        Click(form, QStringLiteral("SpeedButton1"));
        QCOMPARE(page.colour(), kGreen);
        for (int id = 1; id <= quom::kItemsPerKind; ++id) {
            const quom::PageItem& label = page.Item(ItemKind::Label, id);
            QCOMPARE(label.colour(), id == 5 ? kRed : kGreen);
            QCOMPARE(form->Panel1()->Label(id)->palette().color(QPalette::Window),
                     QColor(id == 5 ? Qt::red : QColor(0, 128, 0)));
        }
        QCOMPARE(Shape1(form)->colour(), kSilver);

        Click(form, QStringLiteral("SpeedButton1"));  // cancelled
        QCOMPARE(page.colour(), kGreen);
        QCOMPARE(page.Item(ItemKind::Label, 1).colour(), kGreen);
    }

    // The label colour command: the swatch takes a confirmed colour, then a selected
    // label takes the swatch's colour, confirmed or not.
    void LabelColourComesFromTheSwatch_data() {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("page_colour_first");  // green, after the refresh
        QTest::addColumn<QVariant>("answer");         // null: Cancel
        QTest::addColumn<int>("label_colour");        // Label3's afterwards
        QTest::addColumn<bool>("follows");
        QTest::addColumn<int>("swatch");
        const QVariant cancel;
        const int face = quom::kButtonFaceColour;
        QTest::newRow("a label takes the chosen colour and stops following")
            << "Label3" << false << QVariant(kBlue) << kBlue << false << kBlue;
        QTest::newRow("cancel: the label's own colour, still following")
            << "Label3" << false << cancel << face << true << face;
        QTest::newRow("cancel after a page colour: the swatch's older colour")
            << "Label3" << true << cancel << face << false << face;
        QTest::newRow("a button: only the swatch")
            << "Button3" << false << QVariant(kBlue) << face << true << kBlue;
        QTest::newRow("a picture: only the swatch")
            << "Picture3" << false << QVariant(kBlue) << face << true << kBlue;
    }
    void LabelColourComesFromTheSwatch() {
        QFETCH(QString, selected);
        QFETCH(bool, page_colour_first);
        QFETCH(QVariant, answer);
        QFETCH(int, label_colour);
        QFETCH(bool, follows);
        QFETCH(int, swatch);
        EditorFixture editor;
        quom::TForm1* form = editor.form1();
        Select(editor, "Label3");
        Select(editor, selected);
        if (page_colour_first) {
            editor.dialogs().colours.push_back(kGreen);
            Click(form, QStringLiteral("SpeedButton1"));
        }
        editor.dialogs().colours.push_back(answer.isNull() ? std::nullopt
                                                           : std::optional<Colour>(answer.toInt()));

        Click(form, QStringLiteral("SpeedButton8"));

        const quom::PageItem& label = editor.page().Item(ItemKind::Label, 3);
        QCOMPARE(label.colour(), label_colour);
        QCOMPARE(label.follows_page(), follows);
        QCOMPARE(Shape1(form)->colour(), swatch);
        QCOMPARE(form->Panel1()->Label(3)->palette().color(QPalette::Window),
                 quom::ToQColor(label_colour));
        QVERIFY(editor.Errors().empty());
    }

    // Both colour commands share the dialog: it opens on the colour last confirmed
    // in it, black the first time; a cancel leaves that colour.
    void ColourDialogOpensOnTheColourLastChosen() {
        EditorFixture editor;
        quom::TForm1* form = editor.form1();
        Select(editor, "Label1");
        editor.dialogs().colours = {kGreen, std::nullopt, kBlue, std::nullopt};
        for (const char* button : {"SpeedButton1", "SpeedButton8", "SpeedButton8", "SpeedButton1"})
            Click(form, QString::fromLatin1(button));
        QCOMPARE(editor.dialogs().colour_dialog_starts,
                 (std::vector<Colour>{0, kGreen, kGreen, kBlue}));
    }

    // The real input box: it opens with the default selected, so typing replaces
    // it, and takes at most 255 characters.
    void InputBoxReplacesTheDefaultAndTakes255Characters() {
        quom::QtDialogs dialogs;
        QString typed(300, u'7');
        QTimer::singleShot(0, [&typed] {
            auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (box == nullptr) qFatal("no input box");
            QTest::keyClicks(box->findChild<QLineEdit*>(), typed);
            box->accept();
        });
        const QString answer =
            dialogs.InputBox(QStringLiteral("Enter Font Size 8-32"),
                             QStringLiteral("Enter Font Size 8-32"), QStringLiteral("8"));
        QCOMPARE(answer, QString(255, u'7'));

        QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
        QCOMPARE(dialogs.InputBox(QStringLiteral("t"), QStringLiteral("p"), QStringLiteral("8")),
                 QStringLiteral("8"));
    }

    // A whole session: a label gets a caption, a colour and size 20, a button
    // 200 x 50, the page a colour; the saved file is exactly that page, and it
    // opens again the same.
    void APropertySessionSavesExactlyItsValues() {
        EditorFixture editor;
        quom::TForm1* form = editor.form1();
        Select(editor, "Label4");
        Edit1(form)->selectAll();
        QTest::keyClicks(Edit1(form), QStringLiteral("Welcome"));
        editor.dialogs().colours = {kRed, kGreen};
        Click(form, QStringLiteral("SpeedButton8"));
        editor.dialogs().inputs.push_back(QStringLiteral("20"));
        Click(form, QStringLiteral("SpeedButton9"));
        Select(editor, "Button2");
        editor.dialogs().windows.push_back(SizeTo(200, 50));
        Click(form, QStringLiteral("SpeedButton6"));
        Click(form, QStringLiteral("SpeedButton1"));
        const QString saved = editor.Scratch(QStringLiteral("session.qmx"));
        editor.dialogs().files.push_back(editor.Scratch(QStringLiteral("session")));
        form->EmptyButton3Click();
        QVERIFY(editor.Errors().empty());

        quom::Page expected;
        expected.Reset();
        quom::PageItem& label = expected.Item(ItemKind::Label, 4);
        label.caption = "Welcome";
        label.SetColour(kRed);
        label.font_size = 20;
        quom::PageItem& button = expected.Item(ItemKind::Button, 2);
        button.width = 200;
        button.height = 50;
        expected.SetColour(kGreen);
        QCOMPARE(quom_test::ReadBytes(saved), quom::FormatPageFile(expected));

        EditorFixture reopened;
        reopened.dialogs().files.push_back(saved);
        reopened.form1()->EmptyButton2Click();
        QCOMPARE(quom_test::PageLines(reopened.page()), quom_test::PageLines(expected));
        const QLabel* shown = reopened.form1()->Panel1()->Label(4);
        QCOMPARE(shown->text(), QStringLiteral("Welcome"));
        QCOMPARE(shown->font().pointSize(), 20);
        QCOMPARE(shown->size(), form->Panel1()->Label(4)->size());
        QCOMPARE(reopened.form1()->Panel1()->Button(2)->size(), QSize(200, 50));
    }
};

QTEST_MAIN(PropertiesTest)
#include "properties_test.moc"
