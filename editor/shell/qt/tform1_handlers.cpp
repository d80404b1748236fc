// The main window's event handlers: each forwards to the core, whose commands and
// rules they are.
#include "editor/shell/qt/page_line_validator.h"
#include "editor/shell/qt/tform1.h"
#include "pageview/qt/model_text.h"

namespace quom {

// Each raised tool image's clicked signal goes to that tool's Image handler, which asks the core
// to choose the tool. The pressed images beneath take no mouse events, so they need no connection.
void TForm1::ConnectPalette() {
    connect(palette_.Raised(Tool::Pointer), &ToolImage::clicked, this, &TForm1::Image1Click);
    connect(palette_.Raised(Tool::Button), &ToolImage::clicked, this, &TForm1::Image3Click);
    connect(palette_.Raised(Tool::Label), &ToolImage::clicked, this, &TForm1::Image5Click);
    connect(palette_.Raised(Tool::Picture), &ToolImage::clicked, this, &TForm1::Image17Click);
}

// Edit1Change ignores the signal's argument and reads the box's whole text again, so the core
// always gets the full caption rather than a change.
void TForm1::ConnectPropertyPanel() {
    edit1_->setValidator(new PageLineValidator(edit1_));
    connect(edit1_, &QLineEdit::textChanged, this, &TForm1::Edit1Change);
    // Pairs each property button's object name with its handler, so that one loop can make all six
    // connections.
    const struct {
        const char* name;
        void (TForm1::*handler)();
    } buttons[] = {
        {"SpeedButton6", &TForm1::SpeedButton6Click},
        {"SpeedButton1", &TForm1::SpeedButton1Click},
        {"SpeedButton8", &TForm1::SpeedButton8Click},
        {"SpeedButton9", &TForm1::SpeedButton9Click},
        {"SpeedButton10", &TForm1::SpeedButton10Click},
        {"SpeedButton11", &TForm1::SpeedButton11Click},
    };
    for (const auto& button : buttons) {
        // findChild searches this window's descendants by object name. A name that matches no
        // SpeedButton gives null, and connect then makes no connection.
        auto* widget = findChild<SpeedButton*>(QString::fromLatin1(button.name));
        connect(widget, &SpeedButton::clicked, this, button.handler);
    }
}

void TForm1::ConnectActionRow() {
    // Typed text selects no entry: the holder stays and goes to the item again.
    connect(combo_box1_->lineEdit(), &QLineEdit::textEdited, this,
            [this] { ComboBox1Change(QString()); });
    connect(findChild<SpeedButton*>(QStringLiteral("SpeedButton7")), &SpeedButton::clicked, this,
            &TForm1::SpeedButton7Click);
}

// Opening the window and the first toolbar button both ask the core for a new page, so the window
// starts on an empty page.
void TForm1::FormShow() {
    core_.NewPage();
}

void TForm1::EmptyButton1Click() {
    core_.NewPage();
}

void TForm1::EmptyButton2Click() {
    core_.OpenPage();
}

void TForm1::EmptyButton3Click() {
    core_.SavePage();
}

void TForm1::SpeedButton2Click() {
    core_.TestPage();
}

void TForm1::SpeedButton3Click() {
    core_.StartHelp();
}

void TForm1::SpeedButton4Click() {
    core_.StartCompiler();
}

void TForm1::SpeedButton5Click() {
    core_.ShowAbout();
}

void TForm1::EmptyButton6Click() {
    core_.Exit();
}

void TForm1::Image1Click() {
    core_.ChoosePointerTool();
}

void TForm1::Image3Click() {
    core_.ChooseButtonTool();
}

void TForm1::Image5Click() {
    core_.ChooseLabelTool();
}

void TForm1::Image17Click() {
    core_.ChoosePictureTool();
}

// A click on an item and a choice in the ID dialog both arrive here as an item name, converted to
// model text, and the core selects by that name.
void TForm1::ItemClick(const QString& name) {
    core_.SelectItem(ToModelText(name));
}

void TForm1::Select(const QString& name) {
    core_.SelectItem(ToModelText(name));
}

// Every timer tick asks the core to refresh the property panel. Any starting or stopping of the
// timer is left to the core.
void TForm1::Timer1Timer() {
    core_.RefreshPanel();
}

// An empty entry comes from the typed-text connection above. A real entry comes from the combo
// box's own selection.
void TForm1::ComboBox1Change(const QString& entry) {
    core_.ChooseAction(ToModelText(entry));
}

// The event editor is opened by the core, so this window keeps no state for it.
void TForm1::SpeedButton7Click() {
    core_.OpenEventEditor();
}

void TForm1::Edit1Change() {
    core_.TypeCaption(ToModelText(edit1_->text()));
}

// The six property buttons connected in ConnectPropertyPanel end here, each as one core command
// with no arguments.
void TForm1::SpeedButton6Click() {
    core_.ChangeButtonSize();
}

void TForm1::SpeedButton1Click() {
    core_.ChangePageColour();
}

void TForm1::SpeedButton8Click() {
    core_.ChangeLabelColour();
}

void TForm1::SpeedButton9Click() {
    core_.ChangeFontSize();
}

void TForm1::SpeedButton10Click() {
    core_.ShowTimeOnLabel();
}

void TForm1::SpeedButton11Click() {
    core_.ShowDateOnLabel();
}

}  // namespace quom
