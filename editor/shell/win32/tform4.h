// The size dialog "Select size": the user drags the bottom-right corner of a sample
// panel to the size a button is to take, and the OK picture button gives it to that
// button. The sample is the core's; the dialog shows it and forwards the mouse and OK.
#pragma once

#include <memory>

#include "editor/shell/editor_core.h"
#include "editor/shell/win32/widgets/controls.h"
#include "editor/shell/win32/widgets/fixed_dialog.h"

namespace quom {

class SamplePanel;

class TForm4 final : public FixedDialog {
  public:
    TForm4(EditorCore& core, HWND owner);
    ~TForm4() override;

    // The sample as the core has it: its caption names the button the size is for.
    void ShowSample(const SizeSample& sample);

    // Dragging on the dialog's own surface: the sample's bottom-right corner follows
    // the pointer, given in the dialog's client coordinates.
    void FormMouseDown();
    void FormMouseMove(POINT position);
    void FormMouseUp();
    // OK: the size goes to the button the sample names, and the dialog closes.
    void Image1Click();

  protected:
    LRESULT Handle(UINT message, WPARAM w, LPARAM l) override;

  private:
    EditorCore& core_;
    std::unique_ptr<SamplePanel> sample_;
    std::unique_ptr<SamplePanel> panel2_;
    std::unique_ptr<PictureButton> ok_button_;
};

}  // namespace quom
