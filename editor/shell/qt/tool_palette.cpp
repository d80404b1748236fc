/*
 * Builds the four tools from kTools: each is a pressed image with a raised ToolImage at the same
 * place on top of it. ShowChosen hides the chosen tool's raised image so its pressed image shows.
 * ToolImage turns a left press followed by a release inside it into clicked.
 */
#include "editor/shell/qt/tool_palette.h"

#include <QMouseEvent>

#include "editor/shell/editor_geometry.h"
#include "editor/shell/qt/widgets/art.h"

namespace quom {

namespace {

using main_window::kToolLefts;
using main_window::kToolSide;
using main_window::kToolTop;

// Gives each tool its two object names, its art base name and its left edge. All tools share
// kToolTop and kToolSide.
struct ToolLook {
    Tool tool;
    const char* raised_name;
    const char* pressed_name;
    const char* art;
    int left;
};

// raised_ is indexed by each tool's integer value, so the Tool values here must be 0 to 3.
constexpr ToolLook kTools[] = {
    {Tool::Pointer, "Image1", "Image2", "arrow", kToolLefts[0]},
    {Tool::Button, "Image3", "Image4", "button", kToolLefts[1]},
    {Tool::Label, "Image5", "Image6", "letter", kToolLefts[2]},
    {Tool::Picture, "Image17", "Image18", "landscape", kToolLefts[3]},
};

}  // namespace

ToolImage::ToolImage(QWidget* parent) : QLabel(parent) {
    setCursor(Qt::ArrowCursor);
}

void ToolImage::mousePressEvent(QMouseEvent* event) {
    // Only the left button arms a click. Presses of other buttons are still accepted so they go no
    // further.
    if (event->button() == Qt::LeftButton) left_pressed_ = true;
    event->accept();
}

void ToolImage::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    // A press that is dragged off the image and released outside gives no click. The flag is
    // cleared in both cases.
    const bool click = left_pressed_ && rect().contains(event->position().toPoint());
    left_pressed_ = false;
    if (click) emit clicked();
}

void ToolImage::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
}

ToolPalette::ToolPalette(QWidget* parent) {
    for (const ToolLook& look : kTools) {
        const QString art = QStringLiteral("palette/") + QString::fromLatin1(look.art);
        // The pressed image lies beneath and lets presses through to the column.
        auto* pressed = new QLabel(parent);
        pressed->setObjectName(QString::fromLatin1(look.pressed_name));
        pressed->setPixmap(ArtPixmap(art + QStringLiteral("_pressed")));
        pressed->setGeometry(look.left, kToolTop, kToolSide, kToolSide);
        pressed->setAttribute(Qt::WA_TransparentForMouseEvents);

        // Made after the pressed image, the raised one is stacked above it and takes the clicks.
        auto* raised = new ToolImage(parent);
        raised->setObjectName(QString::fromLatin1(look.raised_name));
        raised->setPixmap(ArtPixmap(art + QStringLiteral("_raised")));
        raised->setGeometry(look.left, kToolTop, kToolSide, kToolSide);
        raised_[static_cast<int>(look.tool)] = raised;
    }
    // The palette starts with the pointer tool shown as chosen, matching chosen_'s initial value.
    ShowChosen(Tool::Pointer);
}

void ToolPalette::ShowChosen(Tool tool) {
    chosen_ = tool;
    // Hides only the chosen tool's raised image and shows the other three.
    for (int i = 0; i < static_cast<int>(raised_.size()); ++i)
        raised_[i]->setVisible(i != static_cast<int>(tool));
}

}  // namespace quom
