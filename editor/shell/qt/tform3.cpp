/*
 * Builds the About box: a picture inside a lowered bevel, four text lines in a Times face or the
 * window font, a rule across the dialog, and an OK picture button that accepts. Each label takes
 * its size from its own text and font, and only the title is narrowed to fit.
 */
#include "editor/shell/qt/tform3.h"

#include <QLabel>

#include "editor/shell/qt/box_qt.h"
#include "editor/shell/qt/widgets/art.h"
#include "editor/shell/qt/widgets/editor_fonts.h"
#include "pageview/qt/bevel.h"

namespace quom {

namespace {

// adjustSize sets the label's size from its font and text before it is moved, so left and top give
// only its position.
QLabel* PlaceText(QWidget* parent, const QString& name, const QString& text, int left, int top,
                  const QFont& font) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(font);
    label->adjustSize();
    label->move(left, top);
    return label;
}

// Where the system lacks the Windows faces, a wider face may not fit the box: it is
// narrowed until the text fits within max_width.
void FitWidth(QLabel* label, int max_width) {
    QFont font = label->font();
    // Tries stretches 95, 90 and so on down to 60, at most eight steps, and stops at the first
    // that fits. A title still too wide at 60 keeps that stretch.
    for (int stretch = 95; label->width() > max_width && stretch >= 60; stretch -= 5) {
        font.setStretch(stretch);
        label->setFont(font);
        label->adjustSize();
    }
}

}  // namespace

using namespace about_box;

TForm3::TForm3() : FixedDialog(QStringLiteral("About Visual Quom++"), kClientWidth, kClientHeight) {
    setObjectName(QStringLiteral("TForm3"));
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(ArtPixmap(QStringLiteral("dialog/about")));
    picture->setGeometry(ToQRect(kPicture));
    // The bevel shares the picture's rectangle. Made later as a sibling, it is drawn on top of the
    // picture.
    auto* frame = new Bevel(Bevel::Shape::Box, Bevel::Style::Lowered, this);
    frame->setGeometry(ToQRect(kPicture));

    QLabel* title = PlaceText(this, QStringLiteral("Label1"), QStringLiteral("Visual Quom++"),
                              kTextLeft, kTitleTop, TimesFont(kTitleTextHeight));
    // The limit leaves four pixels between the title and the dialog's right edge.
    FitWidth(title, kClientWidth - kTextLeft - 4);
    PlaceText(this, QStringLiteral("Label2"), QStringLiteral("Version 1.00"), kTextLeft,
              kVersionTop, TimesFont(kVersionTextHeight));
    PlaceText(this, QStringLiteral("Label3"), QStringLiteral("Written by the Quom kit team"),
              kTextLeft, kAuthorTop, WindowFont());
    PlaceText(this, QStringLiteral("Label4"), QStringLiteral("Free to use and share"), kTextLeft,
              kLicenceTop, WindowFont());

    auto* rule = new Bevel(Bevel::Shape::TopLine, Bevel::Style::Lowered, this);
    rule->setGeometry(0, kRuleTop, kClientWidth, 8);

    ok_button_ = MakeOkButton(QStringLiteral("Image2"), QStringLiteral("Image3"), this);
    ok_button_->move(ToQPoint(kOkButton));
    // OK accepts, so exec returns Accepted.
    connect(ok_button_, &PictureButton::clicked, this, &QDialog::accept);
}

}  // namespace quom
