// The property panel of the main window: the caption box, the size dialog, the page
// and label colours, the font size and the time and date markers.
#include "int_conversion.h"
#include "model_text.h"
#include "page_line_validator.h"
#include "page_showing.h"
#include "tform1.h"
#include "tform4.h"

namespace quom {

namespace {

constexpr const char* kSelectButton = "Select a button first.";
constexpr const char* kSelectLabel = "Select a Label first.";
constexpr const char* kFontSizePrompt = "Enter Font Size 8-32";
// The font size prompt offers this whatever the item's size, and Cancel gives it.
constexpr const char* kFontSizeDefault = "8";

}  // namespace

void TForm1::ConnectPropertyPanel() {
    edit1_->setValidator(new PageLineValidator(edit1_));
    connect(edit1_, &QLineEdit::textChanged, this, &TForm1::Edit1Change);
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
        auto* widget = findChild<SpeedButton*>(QString::fromLatin1(button.name));
        connect(widget, &SpeedButton::clicked, this, button.handler);
    }
}

void TForm1::SetSizeDialog(TForm4* size_dialog) {
    form4_ = size_dialog;
    connect(form4_, &TForm4::SizeChosen, this, &TForm1::ApplyButtonSize);
}

PageItem* TForm1::SelectedOfKind(ItemKind kind) {
    PageItem* item = SelectedItem();
    return item != nullptr && item->kind == kind ? item : nullptr;
}

void TForm1::Edit1Change() {
    // The property refresh shows the selected item's caption without coming here.
    PageItem* item = SelectedItem();
    if (item == nullptr || item->kind == ItemKind::Picture) return;
    item->caption = ToModelText(edit1_->text());
    MirrorItem(*item);
}

void TForm1::SpeedButton6Click() {
    const PageItem* button = SelectedOfKind(ItemKind::Button);
    if (button == nullptr) {
        dialogs_.ShowMessage(QString::fromLatin1(kSelectButton));
        return;
    }
    if (form4_ == nullptr) return;
    // The sample keeps the size it was given last, not the button's.
    form4_->SetSampleCaption(FromModelText(button->name));
    dialogs_.ShowModal(*form4_);
}

void TForm1::ApplyButtonSize(const QString& button_name, int width, int height) {
    PageItem* button = page_.pool().Find(ToModelText(button_name));
    if (button == nullptr || button->kind != ItemKind::Button) return;
    button->width = width;
    button->height = height;
    MirrorItem(*button);
}

void TForm1::SpeedButton1Click() {
    const std::optional<Colour> chosen = dialogs_.ChooseColour(colord_colour_);
    if (!chosen) return;
    colord_colour_ = *chosen;
    // Labels that still follow the page take the colour too; the swatch stays.
    page_.SetColour(*chosen);
    panel1_->Mirror();
}

void TForm1::SpeedButton8Click() {
    if (const std::optional<Colour> chosen = dialogs_.ChooseColour(colord_colour_)) {
        colord_colour_ = *chosen;
        shape1_->SetColour(*chosen);
    }
    // Confirmed or not, the label takes the swatch's colour: after a cancel that is
    // the colour the last refresh showed, which the label may since have left by
    // following the page.
    if (PageItem* label = SelectedOfKind(ItemKind::Label)) {
        label->SetColour(shape1_->colour());
        MirrorItem(*label);
    }
}

void TForm1::SpeedButton9Click() {
    const QString prompt = QString::fromLatin1(kFontSizePrompt);
    label26_->setText(dialogs_.InputBox(prompt, prompt, QString::fromLatin1(kFontSizeDefault)));
    Command([this] {
        PageItem* item = SelectedItem();
        if (item == nullptr || item->kind == ItemKind::Picture) return;
        // No range check: the prompt's 8 to 32 is advice.
        item->font_size = ConvertInteger(ToModelText(label26_->text()));
    });
}

void TForm1::ShowLabelMarker(const char* marker) {
    PageItem* label = SelectedOfKind(ItemKind::Label);
    if (label == nullptr) {
        dialogs_.ShowMessage(QString::fromLatin1(kSelectLabel));
        return;
    }
    // The caption box keeps the former caption until the next refresh.
    label->caption = marker;
    MirrorItem(*label);
}

void TForm1::SpeedButton10Click() {
    ShowLabelMarker(kTimeCaption);
}

void TForm1::SpeedButton11Click() {
    ShowLabelMarker(kDateCaption);
}

}  // namespace quom
