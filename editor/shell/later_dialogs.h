// The event editor, created at start with its caption and frame; its contents come
// with its commands.
#pragma once

#include "fixed_dialog.h"

namespace quom {

class TForm5 final : public FixedDialog {
    Q_OBJECT
  public:
    TForm5() : FixedDialog(QStringLiteral("On Click Event"), 405, 275) {}
};

}  // namespace quom
