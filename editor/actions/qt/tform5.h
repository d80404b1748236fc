// The event editor "On Click Event": one click action as a list of statements, one a
// line, that the user edits freely and extends through a chooser of the same entries
// as the main window's. The list is the event editor's model, which the window shows;
// the window forwards every change, the chooser and OK to its handlers. The close box
// drops nothing and stores nothing.
#pragma once

#include <string>
#include <vector>

#include <QComboBox>
#include <QPlainTextEdit>

#include "editor/actions/event_editor.h"
#include "editor/shell/qt/widgets/fixed_dialog.h"
#include "editor/shell/qt/widgets/picture_button.h"

namespace quom {

class TForm5 final : public FixedDialog {
    Q_OBJECT
  public:
    explicit TForm5(EventEditorHandlers& handlers);

    QComboBox* ComboBox1() const { return combo_box1_; }
    QPlainTextEdit* Memo1() const { return memo1_; }
    PictureButton* OkButton() const { return ok_button_; }

    // The statement list as the model has it, line by line, as 8-bit action text; and
    // one line added at its end. Showing them is no edit.
    void ShowLines(const std::vector<std::string>& lines);
    void AppendLine(const std::string& line);
    // What the list shows, line by line.
    std::vector<std::string> Lines() const;

    // The chooser: an entry chosen, empty when typing selects none.
    void ComboBox1Change(const QString& entry);
    // The user changed the list.
    void Memo1Change();
    // OK.
    void Image1Click();

  private:
    EventEditorHandlers& handlers_;
    QComboBox* combo_box1_;
    QPlainTextEdit* memo1_;
    PictureButton* ok_button_;
};

}  // namespace quom
