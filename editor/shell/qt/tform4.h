// The size dialog: the user drags the bottom-right corner of a sample panel to the
// size a button is to take, and the OK picture button gives it to that button.
#pragma once

#include <QPoint>
#include <QString>

#include "fixed_dialog.h"
#include "picture_button.h"

namespace quom {

class SizeSample;

class TForm4 final : public FixedDialog {
    Q_OBJECT
  public:
    TForm4();

    // The sample (Panel1), the strip along the bottom (Panel2) and its OK button.
    QWidget* Panel1() const;
    QWidget* Panel2() const { return panel2_; }
    PictureButton* OkButton() const { return ok_button_; }

    // The sample's caption names the button the size is for.
    void SetSampleCaption(const QString& caption);
    QString SampleCaption() const;

    // Dragging on the dialog's own surface: the sample's bottom-right corner follows
    // the pointer, given in the dialog's client coordinates.
    void FormMouseDown();
    void FormMouseMove(QPoint position);
    void FormMouseUp();
    bool Dragging() const { return dragging_; }

    // OK: the size goes to the button the sample names, and the dialog closes.
    void Image1Click();

  signals:
    void SizeChosen(const QString& button_name, int width, int height);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    SizeSample* sample_;
    QWidget* panel2_;
    PictureButton* ok_button_;
    bool dragging_ = false;
};

}  // namespace quom
