// The Qt front end of the editor: the core, the host the core talks to, and the five
// windows, created at start in their fixed order and living until the program ends.
#pragma once

#include <memory>

#include "editor/actions/qt/tform5.h"
#include "editor/shell/editor_core.h"
#include "editor/shell/qt/dialogs.h"
#include "editor/shell/qt/qt_editor_host.h"
#include "editor/shell/qt/tform1.h"
#include "editor/shell/qt/tform2.h"
#include "editor/shell/qt/tform3.h"
#include "editor/shell/qt/tform4.h"

namespace quom {

class EditorWindows {
  public:
    explicit EditorWindows(Dialogs& dialogs, ProgramFileSource program_file = RunningProgramFile);
    ~EditorWindows();
    EditorWindows(const EditorWindows&) = delete;
    EditorWindows& operator=(const EditorWindows&) = delete;

    EditorCore& core() { return core_; }
    TForm1* form1() const { return form1_.get(); }
    TForm2* form2() const { return form2_.get(); }
    TForm3* form3() const { return form3_.get(); }
    TForm4* form4() const { return form4_.get(); }
    TForm5* form5() const { return form5_.get(); }

  private:
    QtEditorHost host_;
    EditorCore core_;
    std::unique_ptr<TForm1> form1_;
    std::unique_ptr<TForm2> form2_;
    std::unique_ptr<TForm3> form3_;
    std::unique_ptr<TForm4> form4_;
    std::unique_ptr<TForm5> form5_;
};

}  // namespace quom
