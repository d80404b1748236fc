// The "On Click:" row of the main window: the action chooser, the "..." button that
// opens the event editor, and the hidden action holder between them and the
// selected item.
#include <QComboBox>
#include <QLineEdit>

#include "action_text.h"
#include "compose_action.h"
#include "dialog_prompt.h"
#include "event_scratch.h"
#include "model_text.h"
#include "tform1.h"
#include "tform5.h"

namespace quom {

void TForm1::ConnectActionRow() {
    // Typed text selects no entry: the holder stays and goes to the item again.
    connect(combo_box1_->lineEdit(), &QLineEdit::textEdited, this,
            [this] { ComboBox1Change(QString()); });
    connect(findChild<SpeedButton*>(QStringLiteral("SpeedButton7")), &SpeedButton::clicked, this,
            &TForm1::SpeedButton7Click);
}

void TForm1::SetEventEditor(TForm5* event_editor) {
    form5_ = event_editor;
    connect(form5_, &TForm5::Confirmed, this, &TForm1::StoreAction);
}

QString TForm1::ActionHolderText() const {
    return label3d4_->text();
}

void TForm1::ComboBox1Change(const QString& entry) {
    DialogPrompt prompt(dialogs_);
    if (const auto composed = ComposeAction(ToModelText(entry), prompt)) {
        label3d4_->setText(FromModelText(*composed));
    }
    // Also when nothing was composed: the item takes the holder's text whole.
    if (PageItem* item = SelectedItem()) item->action = ToModelText(label3d4_->text());
}

void TForm1::StoreAction(const QString& action_text) {
    label3d4_->setText(action_text);
    if (PageItem* item = SelectedItem()) item->action = ToModelText(action_text);
}

void TForm1::SpeedButton7Click() {
    if (form5_ == nullptr) return;
    form5_->Memo1()->clear();
    bool filled = false;
    Command([this, &filled] {
        // The text reaches the event editor through the scratch file, as it always
        // has; a fragment after the last ";" gets a line of its own so that OK keeps it.
        const std::filesystem::path folder = EventScratchFolder();
        WriteEventScratch(folder, ToModelText(label3d4_->text()));
        for (const std::string& line : EventEditorLines(ReadEventScratch(folder))) {
            form5_->AppendLine(line);
        }
        filled = true;
    });
    // The event editor stores its result itself, through StoreAction.
    if (filled) dialogs_.ShowModal(*form5_);
}

}  // namespace quom
