/*
 * Builds the two-picture button from two labels stacked at the button's origin, each sized to its
 * own pixmap, with the raised label on top. Presses and releases on the widget hide and show the
 * top label, so the pressed face shows through while the button is held.
 */
#include "editor/shell/qt/widgets/picture_button.h"

#include <tuple>

#include <QMouseEvent>

#include "editor/shell/qt/widgets/art.h"

namespace quom {

PictureButton::PictureButton(const QPixmap& raised, const QPixmap& pressed,
                             const QString& raised_name, const QString& pressed_name,
                             QWidget* parent)
    : QWidget(parent), pressed_(new QLabel(this)), raised_(new QLabel(this)) {
    // The button takes the raised picture's size, so a larger pressed picture is cut off at the
    // button's edge.
    setFixedSize(raised.size());
    for (auto [label, pixmap, name] : {std::tuple{pressed_, &pressed, &pressed_name},
                                       std::tuple{raised_, &raised, &raised_name}}) {
        label->setPixmap(*pixmap);
        label->setObjectName(*name);
        label->setGeometry(0, 0, pixmap->width(), pixmap->height());
        // Both labels let the mouse through, so every press and release reaches the button itself.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    raised_->raise();
}

void PictureButton::mousePressEvent(QMouseEvent* event) {
    raised_->hide();
    event->accept();
}

void PictureButton::mouseReleaseEvent(QMouseEvent* event) {
    // A hidden raised face is the only record of a press that began on this button. A click needs
    // that press and a release inside the rect, so dragging off before releasing gives no click.
    const bool was_pressed = raised_->isHidden();
    raised_->show();
    event->accept();
    if (was_pressed && rect().contains(event->position().toPoint())) emit clicked();
}

PictureButton* MakeOkButton(const QString& raised_name, const QString& pressed_name,
                            QWidget* parent) {
    return new PictureButton(ArtPixmap(QStringLiteral("dialog/ok_raised")),
                             ArtPixmap(QStringLiteral("dialog/ok_pressed")), raised_name,
                             pressed_name, parent);
}

}  // namespace quom
