// The About box: the program's picture, title, version and credits, and the OK picture
// button. It holds nothing of the editor's.
#pragma once

#include <memory>

#include "editor/shell/win32/widgets/controls.h"
#include "editor/shell/win32/widgets/fixed_dialog.h"

namespace quom {

class TForm3 final : public FixedDialog {
  public:
    explicit TForm3(HWND owner);

  protected:
    void Paint(HDC dc) override;

  private:
    std::unique_ptr<PictureButton> ok_button_;
};

}  // namespace quom
