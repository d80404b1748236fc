#include "tform4.h"

#include <algorithm>

#include <QMouseEvent>
#include <QPainter>

#include "bevel.h"

namespace quom {

namespace {

constexpr int kClientWidth = 430;
constexpr int kClientHeight = 267;
// The sample's top-left corner never moves; its size at start.
constexpr QRect kSampleStart(8, 8, 105, 73);
constexpr int kPanel2Height = 55;
constexpr QPoint kOkButtonPlace(184, 8);

// A panel with raised outer and inner bevels and its caption centred.
void PaintRaisedPanel(QWidget* panel, const QString& caption) {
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
    explicit RaisedPanel(QWidget* parent) : QWidget(parent) { setCursor(Qt::ArrowCursor); }

  protected:
    void paintEvent(QPaintEvent*) override { PaintRaisedPanel(this, caption_); }
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void mouseMoveEvent(QMouseEvent* event) override { event->accept(); }

    QString caption_;
};

}  // namespace

class SizeSample final : public RaisedPanel {
  public:
    explicit SizeSample(QWidget* parent) : RaisedPanel(parent) {}
    const QString& caption() const { return caption_; }
    void SetCaption(const QString& caption) {
        caption_ = caption;
        update();
    }
};

TForm4::TForm4() : FixedDialog(QStringLiteral("Select size"), kClientWidth, kClientHeight) {
    setObjectName(QStringLiteral("TForm4"));
    setCursor(Qt::SizeAllCursor);

    sample_ = new SizeSample(this);
    sample_->setObjectName(QStringLiteral("Panel1"));
    sample_->setGeometry(kSampleStart);
    sample_->SetCaption(QStringLiteral("Button"));

    panel2_ = new RaisedPanel(this);
    panel2_->setObjectName(QStringLiteral("Panel2"));
    panel2_->setGeometry(0, kClientHeight - kPanel2Height, kClientWidth, kPanel2Height);
    ok_button_ = MakeOkButton(QStringLiteral("Image1"), QStringLiteral("Image2"), panel2_);
    ok_button_->move(kOkButtonPlace);
    connect(ok_button_, &PictureButton::clicked, this, &TForm4::Image1Click);
}

QWidget* TForm4::Panel1() const {
    return sample_;
}

void TForm4::SetSampleCaption(const QString& caption) {
    sample_->SetCaption(caption);
}

QString TForm4::SampleCaption() const {
    return sample_->caption();
}

void TForm4::FormMouseDown() {
    dragging_ = true;
}

void TForm4::FormMouseMove(QPoint position) {
    if (!dragging_) return;
    // A pointer above or left of the sample's corner gives an empty sample: a size
    // below zero means nothing for a button.
    const QRect sample = sample_->geometry();
    const int height = std::max(position.y() - sample.top(), 0);
    const int width = std::max(position.x() - sample.left(), 0);
    sample_->resize(width, height);
}

void TForm4::FormMouseUp() {
    dragging_ = false;
}

void TForm4::Image1Click() {
    emit SizeChosen(sample_->caption(), sample_->width(), sample_->height());
    accept();
}

void TForm4::mousePressEvent(QMouseEvent* event) {
    FormMouseDown();
    event->accept();
}

void TForm4::mouseMoveEvent(QMouseEvent* event) {
    FormMouseMove(event->position().toPoint());
    event->accept();
}

void TForm4::mouseReleaseEvent(QMouseEvent* event) {
    FormMouseUp();
    event->accept();
}

}  // namespace quom
