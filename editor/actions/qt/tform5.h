// The event editor "On Click Event": one click action as a list of statements, one
// a line, that the user edits freely and extends through a chooser of the same
// entries as the main window's. OK hands the joined list on; the close box drops it.
#pragma once

#include <string>
#include <vector>

#include <QComboBox>
#include <QPlainTextEdit>

#include "action_prompt.h"
#include "fixed_dialog.h"
#include "picture_button.h"

namespace quom {

class TForm5 final : public FixedDialog {
    Q_OBJECT
  public:
    // prompt asks the chooser entries' questions.
    explicit TForm5(ActionPrompt& prompt);

    QComboBox* ComboBox1() const { return combo_box1_; }
    QPlainTextEdit* Memo1() const { return memo1_; }
    PictureButton* OkButton() const { return ok_button_; }

    // The statement list, line by line, as 8-bit action text.
    void AppendLine(const std::string& line);
    std::vector<std::string> Lines() const;

    // The chooser: composes the chosen entry and appends it as one last line; an
    // entry that is no chooser entry adds nothing.
    void ComboBox1Change(const QString& entry);
    // OK: reports the lines joined into one action text, then closes.
    void Image1Click();

  signals:
    void Confirmed(const QString& action_text);

  private:
    ActionPrompt& prompt_;
    QComboBox* combo_box1_;
    QPlainTextEdit* memo1_;
    PictureButton* ok_button_;
};

}  // namespace quom
