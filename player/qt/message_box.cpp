/*
 * Lays out, paints and drives the player's message box. The constructor sets the window up and
 * calls Layout, which measures the text with the box font and fixes text_box_, the OK rectangle
 * ok_ and a fixed window size, centred over the transient parent or the screen; paintEvent then
 * draws into those rectangles. Keys, a press and release both inside OK, and a close request all
 * end in Finish, whose finished_ flag lets it hide the box and emit Finished only once.
 */
#include "player/qt/message_box.h"

#include <algorithm>

#include <QAccessible>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "pageview/qt/item_drawing.h"
#include "pageview/qt/kit_fonts.h"

namespace quom {

namespace {

constexpr int kMargin = 16;
constexpr int kIconSide = 32;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
// Text wraps at this width; shorter text makes the box narrower.
constexpr int kWidestText = 420;

QFont BoxFont() {
    // The caption face is the one every package carries.
    QFont font(QString::fromLatin1(kSerifFamily));
    font.setStyleHint(QFont::Serif);
    font.setPointSize(10);
    return font;
}

// A failure's mark: a red disc with a white cross.
void DrawFailureMark(QPainter& painter, const QRect& box) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 30, 30));
    painter.drawEllipse(box);
    painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    const QRect cross = box.adjusted(10, 10, -10, -10);
    painter.drawLine(cross.topLeft(), cross.bottomRight());
    painter.drawLine(cross.topRight(), cross.bottomLeft());
    painter.restore();
}

}  // namespace

MessageBox::MessageBox(Kind kind, const QString& title, const QString& text, QWindow* parent)
    : kind_(kind), text_(text) {
    setObjectName(QStringLiteral("PlayerMessage"));
    setTitle(title);
    setFlags(Qt::Dialog);
    setModality(Qt::ApplicationModal);
    if (parent != nullptr) setTransientParent(parent);
    Layout();
}

void MessageBox::Layout() {
    const QFontMetrics metrics(BoxFont());
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs;
    // The tall bound leaves the height free, so the text wraps only at kWidestText.
    const QRect measured = metrics.boundingRect(QRect(0, 0, kWidestText, 100000), flags, text_);
    const int icon = kind_ == Kind::Failure ? kIconSide + kMargin : 0;
    // An empty text still keeps a width of 1 and one line's height.
    const int text_width = std::max(measured.width(), 1);
    const int text_height = std::max(measured.height(), metrics.height());
    text_box_ = QRect(kMargin + icon, kMargin, text_width, text_height);
    const int body = std::max(text_height, kind_ == Kind::Failure ? kIconSide : 0);
    // Worked case, a failure with text measured 200 by 40: icon 48, text_box_ (64, 16, 200, 40),
    // body max(40, 32) = 40, width max(280, 107) = 280, height 16+40+16+23+16 = 111, ok_ (102, 72,
    // 75, 23).
    const int width = std::max(kMargin * 2 + icon + text_width, kButtonWidth + kMargin * 2);
    const int height = kMargin + body + kMargin + kButtonHeight + kMargin;
    ok_ = QRect((width - kButtonWidth) / 2, height - kMargin - kButtonHeight, kButtonWidth,
                kButtonHeight);
    const QSize size(width, height);
    // Equal minimum and maximum keep the window from being resized away from the computed layout.
    setMinimumSize(size);
    setMaximumSize(size);
    resize(size);
    const QWindow* over = transientParent();
    // Layout runs from the constructor, so it centres on the transient parent or screen the window
    // has at that moment.
    const QRect area = over != nullptr       ? over->geometry()
                       : screen() != nullptr ? screen()->availableGeometry()
                                             : QRect(QPoint(0, 0), size);
    setPosition(area.center() - QPoint(width / 2, height / 2));
}

QAccessibleInterface* MessageBox::accessibleRoot() const {
    // The const_cast is only because the lookup takes a non-const object.
    return QAccessible::queryAccessibleInterface(const_cast<MessageBox*>(this));
}

void MessageBox::showEvent(QShowEvent* event) {
    QRasterWindow::showEvent(event);
    // A reader says an alert as it appears.
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void MessageBox::Finish() {
    // Keys, a click and a close can all reach here; only the first one hides and signals.
    if (finished_) return;
    finished_ = true;
    hide();
    emit Finished();
}

void MessageBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette palette = QGuiApplication::palette();
    painter.fillRect(QRect(QPoint(0, 0), size()), palette.color(QPalette::Window));
    if (kind_ == Kind::Failure)
        DrawFailureMark(painter, QRect(kMargin, kMargin, kIconSide, kIconSide));
    painter.setFont(BoxFont());
    painter.setPen(palette.color(QPalette::WindowText));
    painter.drawText(text_box_,
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs, text_);
    DrawButtonItem(painter, ok_, QStringLiteral("OK"), BoxFont(), palette);
    // The button has the keyboard: a dotted frame inside its bevels says so.
    painter.setPen(QPen(palette.color(QPalette::WindowText), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    // The insets differ because a 1-pixel stroked rectangle covers one pixel past its right and
    // bottom edges, which leaves an even 3-pixel gap inside the button.
    painter.drawRect(ok_.adjusted(3, 3, -4, -4));
}

void MessageBox::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
        case Qt::Key_Escape:
            event->accept();
            Finish();
            return;
        default:
            // Other keys go to the base class.
            QRasterWindow::keyPressEvent(event);
    }
}

void MessageBox::mousePressEvent(QMouseEvent* event) {
    // Remembers whether the left press began on the button; a press elsewhere clears it.
    if (event->button() == Qt::LeftButton) ok_pressed_ = ok_.contains(event->position().toPoint());
}

void MessageBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // A click needs both the press and the release on OK; dragging off the button before release
    // cancels it.
    const bool clicked = ok_pressed_ && ok_.contains(event->position().toPoint());
    ok_pressed_ = false;
    if (clicked) Finish();
}

bool MessageBox::event(QEvent* event) {
    // Closed by the window manager: as OK, and the window stays for its owner to delete.
    if (event->type() == QEvent::Close) {
        // Ignoring the close keeps the base class from closing the window; Finish hides it and the
        // owner deletes it.
        event->ignore();
        Finish();
        return true;
    }
    return QRasterWindow::event(event);
}

}  // namespace quom
