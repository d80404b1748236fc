// The About box.
#pragma once

#include "editor/shell/qt/widgets/fixed_dialog.h"
#include "editor/shell/qt/widgets/picture_button.h"

namespace quom {

// A fixed-size dialog whose OK picture button accepts it. OkButton exposes that button.
class TForm3 final : public FixedDialog {
    Q_OBJECT
  public:
    TForm3();

    PictureButton* OkButton() const { return ok_button_; }

  private:
    PictureButton* ok_button_;
};

}  // namespace quom
