// The size dialog: the user drags the bottom-right corner of a sample panel to the
// size a button is to take, and the OK picture button gives it to that button. The
// sample is the core's; the dialog shows it and forwards the mouse and OK.
#pragma once

#include <QPoint>
#include <QString>

#include "editor/shell/editor_core.h"
#include "editor/shell/qt/widgets/fixed_dialog.h"
#include "editor/shell/qt/widgets/picture_button.h"

namespace quom {

class SamplePanel;

class TForm4 final : public FixedDialog {
    Q_OBJECT
  public:
    explicit TForm4(EditorCore& core);

    // The sample (Panel1), the strip along the bottom (Panel2) and its OK button.
    QWidget* Panel1() const;
    QWidget* Panel2() const { return panel2_; }
    PictureButton* OkButton() const { return ok_button_; }

    // The sample as the core has it: its caption names the button the size is for.
    void ShowSample(const SizeSample& sample);
    QString SampleCaption() const;

    // Dragging on the dialog's own surface: the sample's bottom-right corner follows
    // the pointer, given in the dialog's client coordinates.
    void FormMouseDown();
    void FormMouseMove(QPoint position);
    void FormMouseUp();
    bool Dragging() const { return core_.sizing_sample(); }

    // OK: the size goes to the button the sample names, and the dialog closes.
    void Image1Click();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    EditorCore& core_;
    SamplePanel* sample_;
    QWidget* panel2_;
    PictureButton* ok_button_;
};

}  // namespace quom
