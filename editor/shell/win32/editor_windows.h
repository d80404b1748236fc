// The Windows editor: the core, the host the core talks to, and the five windows,
// created at start in their fixed order and living until the program ends.
#pragma once

#include <memory>

#include "editor/actions/win32/tform5.h"
#include "editor/shell/editor_core.h"
#include "editor/shell/win32/tform1.h"
#include "editor/shell/win32/tform2.h"
#include "editor/shell/win32/tform3.h"
#include "editor/shell/win32/tform4.h"
#include "editor/shell/win32/win32_editor_host.h"

namespace quom {

class EditorWindows {
  public:
    EditorWindows();
    ~EditorWindows();
    EditorWindows(const EditorWindows&) = delete;
    EditorWindows& operator=(const EditorWindows&) = delete;

    EditorHost& host() { return host_; }
    EditorCore& core() { return core_; }
    TForm1* form1() const { return form1_.get(); }

  private:
    Win32EditorHost host_;
    EditorCore core_;
    std::unique_ptr<TForm1> form1_;
    std::unique_ptr<TForm2> form2_;
    std::unique_ptr<TForm3> form3_;
    std::unique_ptr<TForm4> form4_;
    std::unique_ptr<TForm5> form5_;
};

}  // namespace quom
