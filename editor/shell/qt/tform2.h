// The component-ID dialog: twenty numbered buttons, one per ID. The core shows the kind
// prefix in the hidden Label1 before the dialog opens; a button has the core select the
// item of that kind and ID.
#pragma once

#include <array>

#include <QLabel>
#include <QPushButton>

#include "editor/page/item_names.h"
#include "editor/shell/editor_core.h"
#include "editor/shell/qt/widgets/fixed_dialog.h"

namespace quom {

class TForm2 final : public FixedDialog {
    Q_OBJECT
  public:
    explicit TForm2(EditorCore& core);

    // The kind prefix ("Button", "Label" or "Picture") the hidden Label1 shows.
    void SetKindPrefix(const QString& prefix) { label1_->setText(prefix); }
    QString KindPrefix() const { return label1_->text(); }

    // The button captioned with id (1..20).
    QPushButton* IdButton(int id) const { return id_buttons_[id - 1]; }

    void IdButtonClick(int id);

  private:
    EditorCore& core_;
    QLabel* label1_;
    std::array<QPushButton*, kItemsPerKind> id_buttons_{};
};

}  // namespace quom
