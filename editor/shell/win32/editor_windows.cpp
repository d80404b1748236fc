#include "editor/shell/win32/editor_windows.h"

namespace quom {

EditorWindows::EditorWindows() : core_(host_) {
    form1_ = std::make_unique<TForm1>(core_);
    const HWND owner = form1_->handle();
    form2_ = std::make_unique<TForm2>(core_, owner);
    form3_ = std::make_unique<TForm3>(owner);
    form4_ = std::make_unique<TForm4>(core_, owner);
    form5_ = std::make_unique<TForm5>(core_, owner);
    host_.Attach({form1_.get(), form2_.get(), form3_.get(), form4_.get(), form5_.get()});
    core_.ShowAll();
}

EditorWindows::~EditorWindows() {
    // The windows go first; nothing is shown in them once they are going.
    host_.Attach({});
}

}  // namespace quom
