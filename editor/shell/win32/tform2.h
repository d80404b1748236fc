// The component-ID dialog "Question": twenty numbered buttons, one per ID. The core
// shows the kind prefix in the hidden Label1 before the dialog opens; a button has the
// core select the item of that kind and ID.
#pragma once

#include <array>

#include "editor/page/item_names.h"
#include "editor/shell/editor_core.h"
#include "editor/shell/win32/widgets/fixed_dialog.h"

namespace quom {

class TForm2 final : public FixedDialog {
  public:
    TForm2(EditorCore& core, HWND owner);

    // The kind prefix ("Button", "Label" or "Picture") the hidden Label1 shows.
    void SetKindPrefix(std::string_view prefix);

    void IdButtonClick(int id);

  protected:
    LRESULT Handle(UINT message, WPARAM w, LPARAM l) override;
    void Paint(HDC dc) override;

  private:
    EditorCore& core_;
    HWND label1_ = nullptr;
    std::array<HWND, kItemsPerKind> id_buttons_{};
};

}  // namespace quom
