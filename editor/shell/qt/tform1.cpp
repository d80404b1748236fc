/*
 * Builds the main window's widget tree in the constructor: the toolbar, then the left column, then
 * the property panel, the design surface and the connections. Widgets with fixed places take their
 * geometry once from the main_window constants. LayoutRegions moves only the toolbar panels, the
 * top rule, the column background and the column separator, and it runs again on every resize.
 * PressSink regions swallow the presses made on them, so those presses never reach the window's
 * own background mouse handlers.
 */
#include "editor/shell/qt/tform1.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QResizeEvent>

#include "editor/actions/qt/action_chooser.h"
#include "editor/shell/qt/box_qt.h"
#include "editor/shell/qt/widgets/art.h"
#include "editor/shell/qt/widgets/editor_fonts.h"
#include "editor/shell/qt/widgets/window_placement.h"
#include "pageview/qt/bevel.h"
#include "pageview/qt/model_text.h"

namespace quom {

namespace {

using namespace main_window;

// A region that takes every press made on it, so that presses never reach the main
// window's own background handling.
class PressSink final : public QWidget {
  public:
    // The arrow cursor overrides the main window's size-all cursor over these regions.
    explicit PressSink(QWidget* parent) : QWidget(parent) { setCursor(Qt::ArrowCursor); }

  protected:
    // An accepted event is not passed on to the parent widget, so TForm1's own mouse handlers
    // never see it.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void mouseMoveEvent(QMouseEvent* event) override { event->accept(); }
};

}  // namespace

// A top-level window; the size-all cursor shows over the bare background, and child widgets set
// their own cursors.
TForm1::TForm1(EditorCore& core) : QWidget(nullptr), core_(core), palette_(this) {
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QString::fromLatin1(kProgramTitle));
    setFont(WindowFont());
    setCursor(Qt::SizeAllCursor);
    resize(kClientWidth, kClientHeight);

    // The core switches it on and off; its interval is the core's too.
    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(kRefreshDelayMs);
    // setInterval does not start the timer; it ticks into Timer1Timer only once
    // QtEditorHost::StartRefreshTimer starts it.
    connect(timer1_, &QTimer::timeout, this, &TForm1::Timer1Timer);

    // BuildPropertyPanel must run before ConnectActionRow, which uses combo_box1_ and looks up
    // SpeedButton7 by name.
    BuildToolbar();
    BuildLeftColumn();
    BuildPropertyPanel();
    ConnectActionRow();
    panel1_ = new DesignSurface(core_.page(), this);
    ConnectPalette();
    ConnectPropertyPanel();
    WatchSurfaceMouse();
    // One layout pass here places the regions that follow the window's size before any resize
    // event arrives.
    LayoutRegions(kClientWidth, kClientHeight);
}

void TForm1::BuildToolbar() {
    // Panel2 spans the toolbar strip; its buttons sit at fixed x positions from kCommandLefts.
    panel2_ = new PressSink(this);
    panel2_->setObjectName(QStringLiteral("Panel2"));
    // QAbstractButton turns the letter after "&" into an Alt shortcut for the button.
    AddToolbarButton(panel2_, QStringLiteral("EmptyButton1"), QStringLiteral("&New"),
                     QStringLiteral("new"), kCommandLefts[0], &TForm1::EmptyButton1Click);
    AddToolbarButton(panel2_, QStringLiteral("EmptyButton2"), QStringLiteral("&Open"),
                     QStringLiteral("open"), kCommandLefts[1], &TForm1::EmptyButton2Click);
    AddToolbarButton(panel2_, QStringLiteral("EmptyButton3"), QStringLiteral("&Save"),
                     QStringLiteral("save"), kCommandLefts[2], &TForm1::EmptyButton3Click);
    AddToolbarButton(panel2_, QStringLiteral("SpeedButton2"), QStringLiteral("&Test"),
                     QStringLiteral("test"), kCommandLefts[3], &TForm1::SpeedButton2Click);
    AddToolbarButton(panel2_, QStringLiteral("SpeedButton3"), QStringLiteral("&Help"),
                     QStringLiteral("help"), kCommandLefts[4], &TForm1::SpeedButton3Click);
    AddToolbarButton(panel2_, QStringLiteral("SpeedButton4"), QStringLiteral("&Compile"),
                     QStringLiteral("compile"), kCommandLefts[5], &TForm1::SpeedButton4Click);

    // Panel3 is a child of Panel2, pinned to the right edge by LayoutRegions so About and Exit
    // stay there when the window widens.
    panel3_ = new PressSink(panel2_);
    panel3_->setObjectName(QStringLiteral("Panel3"));
    AddToolbarButton(panel3_, QStringLiteral("SpeedButton5"), QStringLiteral("&About"),
                     QStringLiteral("about"), kRightCommandLefts[0], &TForm1::SpeedButton5Click);
    AddToolbarButton(panel3_, QStringLiteral("EmptyButton6"), QStringLiteral("&Exit"),
                     QStringLiteral("exit"), kRightCommandLefts[1], &TForm1::EmptyButton6Click);

    // No geometry here: LayoutRegions stretches it across the window width.
    bevel1_ = new Bevel(Bevel::Shape::TopLine, Bevel::Style::Lowered, this);
    bevel1_->setObjectName(QStringLiteral("Bevel1"));
}

SpeedButton* TForm1::AddToolbarButton(QWidget* parent, const QString& name, const QString& caption,
                                      const QString& glyph, int left, void (TForm1::*handler)()) {
    auto* button = new SpeedButton(caption, parent);
    button->setObjectName(name);
    // The glyph is looked up as glyphs/<name>; a null pixmap leaves the caption alone, centred.
    button->SetGlyph(ArtPixmap(QStringLiteral("glyphs/") + glyph));
    button->setGeometry(left, kCommandTop, kCommandWidth, kCommandHeight);
    // clicked runs the given member handler on this window, not on the button's parent panel.
    connect(button, &SpeedButton::clicked, this, handler);
    return button;
}

void TForm1::BuildLeftColumn() {
    // The column background: LayoutRegions sizes it and lowers it beneath its sibling widgets.
    image8_ = new PressSink(this);
    image8_->setObjectName(QStringLiteral("Image8"));

    auto* bevel3 = new Bevel(Bevel::Shape::BottomLine, Bevel::Style::Lowered, this);
    bevel3->setObjectName(QStringLiteral("Bevel3"));
    // Bevel3 and Bevel4 have fixed places; Bevel2, the column separator, is placed by
    // LayoutRegions.
    bevel3->setGeometry(ToQRect(kPaletteRule));
    bevel2_ = new Bevel(Bevel::Shape::LeftLine, Bevel::Style::Lowered, this);
    bevel2_->setObjectName(QStringLiteral("Bevel2"));

    AddLabel(QStringLiteral("Label20"), QStringLiteral("Visual Quom++"), kTitleLabel);
    AddLabel(QStringLiteral("Label21"), QStringLiteral("by the Quom kit team"), kAuthorLabel);
    auto* bevel4 = new Bevel(Bevel::Shape::TopLine, Bevel::Style::Lowered, this);
    bevel4->setObjectName(QStringLiteral("Bevel4"));
    bevel4->setGeometry(ToQRect(kFootRule));
}

QLabel* TForm1::AddLabel(const QString& name, const QString& text, Spot spot) {
    auto* label = new QLabel(text, this);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    // adjustSize fits the label to its text; callers that need a fixed width resize it afterwards,
    // as sel and Label26 do.
    label->adjustSize();
    label->move(ToQPoint(spot));
    // Texts of the left column let presses through to the column beneath them.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

SpeedButton* TForm1::AddPanelButton(const QString& name, const QString& caption, Box box,
                                    bool dots) {
    auto* button = new SpeedButton(caption, this);
    button->setObjectName(name);
    button->setCursor(Qt::ArrowCursor);
    // Only the "..." buttons get the smaller Times font.
    if (dots) button->setFont(TimesFont(kDotsTextHeight, true));
    button->setGeometry(ToQRect(box));
    return button;
}

// The panel's texts are the core's at start; they are laid out with them.
void TForm1::BuildPropertyPanel() {
    const PropertyPanel& panel = core_.panel();
    // After the label is fitted to its first text, sel is widened to the box's width so longer
    // selection names still fit.
    sel_ = AddLabel(QStringLiteral("sel"), FromModelText(panel.selection),
                    {kSelectionLabel.left, kSelectionLabel.top});
    sel_->resize(kSelectionLabel.width, sel_->height());
    AddLabel(QStringLiteral("Label22"), QStringLiteral("Caption:"), kCaptionLabel);
    edit1_ = new QLineEdit(this);
    edit1_->setObjectName(QStringLiteral("Edit1"));
    edit1_->setGeometry(ToQRect(kCaptionBox));
    edit1_->setCursor(Qt::IBeamCursor);
    AddPanelButton(QStringLiteral("SpeedButton6"), QStringLiteral("Change size(Button Only)"),
                   kSizeButton, false);
    AddPanelButton(QStringLiteral("SpeedButton1"), QStringLiteral("Change Form Color"),
                   kFormColourButton, false);

    AddLabel(QStringLiteral("Label23"), QStringLiteral("On Click:"), kOnClickLabel);
    label3d4_ = AddLabel(QStringLiteral("Label3D4"), FromModelText(panel.action_holder),
                         kActionHolderLabel);
    // Hidden: the On Click row reads and writes its text, but it is never shown.
    label3d4_->hide();
    // A picked entry reaches ComboBox1Change through this callback.
    combo_box1_ = MakeActionChooser(this, [this](const QString& entry) { ComboBox1Change(entry); });
    combo_box1_->setGeometry(ToQRect(kActionChooser));
    combo_box1_->setCursor(Qt::ArrowCursor);
    AddPanelButton(QStringLiteral("SpeedButton7"), QStringLiteral("..."), kActionDots, true);

    AddLabel(QStringLiteral("Label24"), QStringLiteral("Color:"), kColourLabel);
    // The swatch starts from the core's swatch value, kept as a page Colour.
    shape1_ = new Shape(panel.swatch, this);
    shape1_->setObjectName(QStringLiteral("Shape1"));
    shape1_->setGeometry(ToQRect(kColourSwatch));
    AddPanelButton(QStringLiteral("SpeedButton8"), QStringLiteral("..."), kColourDots, true);

    AddLabel(QStringLiteral("Label25"), QStringLiteral("Font Size:"), kFontSizeLabel);
    label26_ = AddLabel(QStringLiteral("Label26"), FromModelText(panel.font_size),
                        {kFontSizeValue.left, kFontSizeValue.top});
    // Right alignment inside a fixed width keeps the value flush with the box's right edge.
    label26_->setAlignment(Qt::AlignRight | Qt::AlignTop);
    label26_->resize(kFontSizeValue.width, label26_->height());
    AddPanelButton(QStringLiteral("SpeedButton9"), QStringLiteral("..."), kFontSizeDots, true);
    AddPanelButton(QStringLiteral("SpeedButton10"), QStringLiteral("Set Label To Show Time"),
                   kTimeButton, false);
    AddPanelButton(QStringLiteral("SpeedButton11"), QStringLiteral("Set Label To Show Date"),
                   kDateButton, false);
}

void TForm1::showEvent(QShowEvent* event) {
    // Centring and FormShow happen on the first showing only; showing the window again after
    // hiding it leaves its place and page alone.
    if (!shown_before_) {
        shown_before_ = true;
        CentreOnScreen(this);
        FormShow();
    }
    QWidget::showEvent(event);
}

void TForm1::resizeEvent(QResizeEvent* event) {
    LayoutRegions(event->size().width(), event->size().height());
    QWidget::resizeEvent(event);
}

void TForm1::LayoutRegions(int w, int h) {
    // Example: at width 800, Panel3 starts at 800 - kRightPanelWidth, which keeps About and Exit
    // against the right edge.
    panel2_->setGeometry(0, 0, w, kToolbarHeight);
    panel3_->setGeometry(w - kRightPanelWidth, 0, kRightPanelWidth, kToolbarHeight);
    bevel1_->setGeometry(0, kToolbarHeight, w, 8);
    image8_->setGeometry(0, kToolbarHeight, kLeftColumnWidth, h - kToolbarHeight);
    // lower() puts it beneath every sibling widget, so the labels and buttons over the column stay
    // visible and clickable.
    image8_->lower();
    // A 2-pixel-wide separator that runs from its fixed top down to the window's bottom edge.
    bevel2_->setGeometry(kColumnSeparatorLeft, kColumnSeparatorTop, 2, h - kColumnSeparatorTop);
}

}  // namespace quom
