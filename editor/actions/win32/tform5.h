// The event editor "On Click Event": one click action as a list of statements, one a
// line, that the user edits freely and extends through a chooser of the same entries
// as the main window's. The list is the event editor's model, which the window shows;
// the window forwards every change, the chooser and OK to its handlers. The close box
// drops nothing and stores nothing.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/actions/event_editor.h"
#include "editor/actions/win32/action_chooser.h"
#include "editor/shell/win32/widgets/controls.h"
#include "editor/shell/win32/widgets/fixed_dialog.h"

namespace quom {

class TForm5 final : public FixedDialog {
  public:
    TForm5(EventEditorHandlers& handlers, HWND owner);

    HWND ComboBox1() const { return combo_box1_->handle(); }
    HWND Memo1() const { return memo1_; }

    // The statement list as the model has it, line by line, as 8-bit action text; and
    // one line added at its end. Showing them is no edit.
    void ShowLines(const std::vector<std::string>& lines);
    void AppendLine(const std::string& line);
    // What the list shows, line by line.
    std::vector<std::string> Lines() const;

    // The chooser: an entry chosen.
    void ComboBox1Change(std::string_view entry);
    // The user changed the list.
    void Memo1Change();
    // OK.
    void Image1Click();

  protected:
    LRESULT Handle(UINT message, WPARAM w, LPARAM l) override;
    void Paint(HDC dc) override;

  private:
    void ShowText(const std::wstring& text);

    EventEditorHandlers& handlers_;
    std::unique_ptr<ActionChooser> combo_box1_;
    HWND memo1_ = nullptr;
    std::unique_ptr<PictureButton> ok_button_;
    bool showing_ = false;  // the list is being shown, not edited
};

}  // namespace quom
