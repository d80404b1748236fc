// The size dialog, created at start with its caption and frame; its contents come
// with its commands.
#pragma once

#include "fixed_dialog.h"

namespace quom {

class TForm4 final : public FixedDialog {
    Q_OBJECT
  public:
    TForm4() : FixedDialog(QStringLiteral("Select size"), 430, 267) {}
};

}  // namespace quom
