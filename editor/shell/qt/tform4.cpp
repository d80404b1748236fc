/*
 * Builds the size dialog and forwards its mouse and OK to the core. Raised panels paint a fill,
 * two raised edges and a centred caption, and they accept their own mouse events. Only presses on
 * the dialog's bare surface reach TForm4's handlers, which pass on the press, each move in client
 * coordinates, and the release. The sample takes its caption and size from the core's SizeSample
 * when the dialog is built and again on each ShowSample.
 */
#include "editor/shell/qt/tform4.h"

#include <QMouseEvent>
#include <QPainter>

#include "editor/shell/qt/box_qt.h"
#include "pageview/qt/bevel.h"
#include "pageview/qt/model_text.h"

namespace quom {

namespace {

using namespace size_dialog;

// A panel with raised outer and inner bevels and its caption centred.
void PaintRaisedPanel(QWidget* panel, const QString& caption) {
    // The second edge is inset by one pixel on each side, giving a two-pixel raised border.
    QPainter painter(panel);
    const QPalette& pal = panel->palette();
    const QRect all = panel->rect();
    painter.fillRect(all, pal.color(QPalette::Button));
    DrawEdge(painter, all, true, pal.color(QPalette::Light), pal.color(QPalette::Dark));
    DrawEdge(painter, all.adjusted(1, 1, -1, -1), true, pal.color(QPalette::Light),
             pal.color(QPalette::Dark));
    if (caption.isEmpty()) return;
    painter.setPen(pal.color(QPalette::WindowText));
    painter.drawText(all, Qt::AlignCenter | Qt::TextSingleLine, caption);
}

// Presses on a panel stay there: only the dialog's bare surface starts a drag.
class RaisedPanel : public QWidget {
  public:
    // The arrow overrides the dialog's size-all cursor over the panels, where no drag can start.
    explicit RaisedPanel(QWidget* parent) : QWidget(parent) { setCursor(Qt::ArrowCursor); }

  protected:
    void paintEvent(QPaintEvent*) override { PaintRaisedPanel(this, caption_); }
    // Accepting stops the event from reaching the dialog, so a press on the sample or on the
    // bottom strip never starts a drag.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void mouseMoveEvent(QMouseEvent* event) override { event->accept(); }

    // A plain RaisedPanel never sets caption_, so Panel2 paints no text.
    QString caption_;
};

}  // namespace

class SamplePanel final : public RaisedPanel {
  public:
    explicit SamplePanel(QWidget* parent) : RaisedPanel(parent) {}
    const QString& caption() const { return caption_; }
    void SetCaption(const QString& caption) {
        caption_ = caption;
        // update schedules a repaint, so the new caption shows without waiting for another paint.
        update();
    }
};

TForm4::TForm4(EditorCore& core)
    : FixedDialog(QStringLiteral("Select size"), kClientWidth, kClientHeight), core_(core) {
    setObjectName(QStringLiteral("TForm4"));
    // The size-all cursor marks the bare surface, where a press starts the corner drag.
    setCursor(Qt::SizeAllCursor);

    sample_ = new SamplePanel(this);
    sample_->setObjectName(QStringLiteral("Panel1"));
    sample_->move(kSampleLeft, kSampleTop);
    // The sample is sized and captioned from the core before it is first shown.
    ShowSample(core_.size_sample());

    panel2_ = new RaisedPanel(this);
    panel2_->setObjectName(QStringLiteral("Panel2"));
    panel2_->setGeometry(ToQRect(kFootPanel));
    ok_button_ = MakeOkButton(QStringLiteral("Image1"), QStringLiteral("Image2"), panel2_);
    ok_button_->move(ToQPoint(kOkButton));
    connect(ok_button_, &PictureButton::clicked, this, &TForm4::Image1Click);
}

QWidget* TForm4::Panel1() const {
    return sample_;
}

void TForm4::ShowSample(const SizeSample& sample) {
    sample_->SetCaption(FromModelText(sample.caption));
    // The core's width and height are applied as given. No clamping happens here.
    sample_->resize(sample.width, sample.height);
}

QString TForm4::SampleCaption() const {
    return sample_->caption();
}

void TForm4::FormMouseDown() {
    core_.PressOnSizeDialog();
}

void TForm4::FormMouseMove(QPoint position) {
    core_.DragSampleCorner(position.x(), position.y());
}

void TForm4::FormMouseUp() {
    core_.ReleaseOnSizeDialog();
}

void TForm4::Image1Click() {
    core_.ConfirmButtonSize();
}

void TForm4::mousePressEvent(QMouseEvent* event) {
    FormMouseDown();
    event->accept();
}

void TForm4::mouseMoveEvent(QMouseEvent* event) {
    // position() is relative to this dialog, which is the client coordinate space the core expects
    // for the corner.
    FormMouseMove(event->position().toPoint());
    event->accept();
}

void TForm4::mouseReleaseEvent(QMouseEvent* event) {
    FormMouseUp();
    event->accept();
}

}  // namespace quom
