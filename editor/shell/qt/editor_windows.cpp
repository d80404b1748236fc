#include "editor/shell/qt/editor_windows.h"

#include "editor/shell/qt/widgets/art.h"
#include "editor/shell/qt/widgets/editor_fonts.h"

namespace quom {

EditorWindows::EditorWindows(Dialogs& dialogs, ProgramFileSource program_file)
    : host_(dialogs, std::move(program_file)), core_(host_) {
    InitArt();
    InstallFontSubstitutes();
    form1_ = std::make_unique<TForm1>(core_);
    form2_ = std::make_unique<TForm2>(core_);
    form3_ = std::make_unique<TForm3>();
    form4_ = std::make_unique<TForm4>(core_);
    form5_ = std::make_unique<TForm5>(core_);
    host_.Attach({form1_.get(), form2_.get(), form3_.get(), form4_.get(), form5_.get()});
    core_.ShowAll();
}

EditorWindows::~EditorWindows() {
    // The windows go first; nothing is shown in them once they are going.
    host_.Attach({});
}

}  // namespace quom
