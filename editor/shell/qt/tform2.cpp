/*
 * Builds the component-ID dialog: a lowered frame, an information icon, the question, a hidden
 * Label1 for the kind prefix, and a grid of numbered ID buttons. A click hands its ID to the core
 * through IdButtonClick. The dialog keeps no choice of its own.
 */
#include "editor/shell/qt/tform2.h"

#include <QStyle>

#include "editor/shell/qt/box_qt.h"
#include "pageview/qt/bevel.h"

namespace quom {

using namespace id_dialog;

TForm2::TForm2(EditorCore& core)
    : FixedDialog(QStringLiteral("Question"), kClientWidth, kClientHeight), core_(core) {
    setObjectName(QStringLiteral("TForm2"));
    auto* frame = new Bevel(Bevel::Shape::Box, Bevel::Style::Lowered, this);
    frame->setObjectName(QStringLiteral("Bevel1"));
    frame->setGeometry(ToQRect(kFrame));

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("Image1"));
    icon->setPixmap(
        style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(kIconSide, kIconSide));
    icon->setGeometry(kIcon.left, kIcon.top, kIconSide, kIconSide);

    auto* question =
        new QLabel(QStringLiteral("Select the ID of the component you want to create."), this);
    question->setObjectName(QStringLiteral("Label2"));
    question->setWordWrap(true);
    question->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    question->setGeometry(ToQRect(kQuestion));

    label1_ = new QLabel(this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->hide();

    // IDs fill rows of kBankSize from kFirstIdButton, one pitch apart. With a bank of B, ID B+1
    // starts row 1 at column 0.
    for (int id = 1; id <= kItemsPerKind; ++id) {
        const int column = (id - 1) % kBankSize;
        const int row = (id - 1) / kBankSize;
        auto* button = new QPushButton(QString::number(id), this);
        button->setObjectName(QStringLiteral("Button%1").arg(id));
        button->setGeometry(kFirstIdButton.left + column * kIdButtonPitch,
                            kFirstIdButton.top + row * kIdButtonPitch, kIdButtonSide,
                            kIdButtonSide);
        // Without this, a focused ID button would become the dialog's default, and Enter would
        // choose that ID.
        button->setAutoDefault(false);
        // id is captured by value, so each button's lambda keeps its own ID after the loop moves
        // on.
        connect(button, &QPushButton::clicked, this, [this, id] { IdButtonClick(id); });
        // The array is indexed from zero, so ID n is stored at n - 1.
        id_buttons_[id - 1] = button;
    }
}

void TForm2::IdButtonClick(int id) {
    core_.ChooseId(id);
}

}  // namespace quom
