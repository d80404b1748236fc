/*
 * Builds the Qt event editor at fixed pixel positions and forwards its three inputs to the
 * handlers. A chosen entry goes to ChooseEventStatement, each change the user makes to the text
 * goes to EditEventStatements as the whole list, and OK goes to ConfirmEventStatements. The
 * model's lines come back in through ShowLines and AppendLine. Both silence the text edit's
 * signals while they write, so only the user's typing reaches Memo1Change.
 */
#include "editor/actions/qt/tform5.h"

#include <QLabel>
#include <QSignalBlocker>

#include "editor/actions/qt/action_chooser.h"
#include "pageview/qt/bevel.h"
#include "pageview/qt/model_text.h"

namespace quom {

namespace {

constexpr int kClientWidth = 405;
constexpr int kClientHeight = 275;
constexpr int kStripHeight = 56;

}  // namespace

TForm5::TForm5(EventEditorHandlers& handlers)
    : FixedDialog(QStringLiteral("On Click Event"), kClientWidth, kClientHeight),
      handlers_(handlers) {
    setObjectName(QStringLiteral("TForm5"));

    auto* label = new QLabel(QStringLiteral("Add to Event:"), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->adjustSize();
    label->move(8, 16);

    // Choosing an entry again composes it again: the list only ever appends.
    combo_box1_ = MakeActionChooser(this, [this](const QString& entry) { ComboBox1Change(entry); });
    combo_box1_->setGeometry(80, 8, 313, 21);

    auto* rule = new Bevel(Bevel::Shape::TopLine, Bevel::Style::Lowered, this);
    rule->setGeometry(0, 40, kClientWidth, 8);

    memo1_ = new QPlainTextEdit(this);
    memo1_->setObjectName(QStringLiteral("Memo1"));
    memo1_->setGeometry(8, 48, 385, 161);
    memo1_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(memo1_, &QPlainTextEdit::textChanged, this, &TForm5::Memo1Change);

    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("Panel1"));
    // The strip fills the bottom 56 pixels, from y 219 to 275, below the list, which ends at 48 +
    // 161 = 209.
    strip->setGeometry(0, kClientHeight - kStripHeight, kClientWidth, kStripHeight);
    ok_button_ = MakeOkButton(QStringLiteral("Image1"), QStringLiteral("Image2"), strip);
    ok_button_->move(171, 8);
    connect(ok_button_, &PictureButton::clicked, this, &TForm5::Image1Click);
}

void TForm5::ShowLines(const std::vector<std::string>& lines) {
    // Without the blocker, clearing and appending would each emit textChanged, and the model would
    // get its own lines back as an edit.
    const QSignalBlocker showing_only(memo1_);
    memo1_->clear();
    for (const std::string& line : lines) memo1_->appendPlainText(FromModelText(line));
}

void TForm5::AppendLine(const std::string& line) {
    const QSignalBlocker showing_only(memo1_);
    memo1_->appendPlainText(FromModelText(line));
}

std::vector<std::string> TForm5::Lines() const {
    std::vector<std::string> lines;
    const QString text = memo1_->toPlainText();
    // Split would turn empty text into one empty line, so an empty list is returned instead; "a\n"
    // still gives "a" and an empty last line.
    if (text.isEmpty()) return lines;
    for (const QString& line : text.split(u'\n')) lines.push_back(ToModelText(line));
    return lines;
}

void TForm5::ComboBox1Change(const QString& entry) {
    handlers_.ChooseEventStatement(ToModelText(entry));
}

void TForm5::Memo1Change() {
    handlers_.EditEventStatements(Lines());
}

void TForm5::Image1Click() {
    handlers_.ConfirmEventStatements();
}

}  // namespace quom
