// Where the editor's windows place their controls, in client-area pixels. Both front
// ends build their windows from these numbers, so that the Linux and the Windows
// editor look alike to the pixel; a number changed here moves the control in both.
#pragma once

namespace quom {

// The design surface's fixed top-left corner in the main window's client area.
inline constexpr int kSurfaceLeft = 184;
inline constexpr int kSurfaceTop = 64;
// The size dialog's sample never moves its top-left corner from here.
inline constexpr int kSampleLeft = 8;
inline constexpr int kSampleTop = 8;

// A control's rectangle: its top-left corner and its size.
struct Box {
    int left;
    int top;
    int width;
    int height;
    // The first column and row past the box (a Win32 RECT's right and bottom).
    constexpr int right() const { return left + width; }
    constexpr int bottom() const { return top + height; }
};

// A control placed by its top-left corner alone (a label sized to its text, say).
struct Spot {
    int left;
    int top;
};

// The main window (TForm1): the toolbar along the top, the left column with the tool
// palette and the property panel, and the design surface to the right of it.
namespace main_window {

inline constexpr int kClientWidth = 560;
inline constexpr int kClientHeight = 394;
inline constexpr int kToolbarHeight = 49;
// The toolbar's right-hand panel (About, Exit) keeps to the window's right edge.
inline constexpr int kRightPanelWidth = 147;
inline constexpr int kLeftColumnWidth = 177;

// The toolbar's command buttons: New, Open, Save, Test, Help, Compile on the left, then
// About and Exit on the right-hand panel.
inline constexpr int kCommandTop = 8;
inline constexpr int kCommandWidth = 65;
inline constexpr int kCommandHeight = 41;
inline constexpr int kCommandLefts[] = {8, 72, 136, 200, 264, 328};
inline constexpr int kRightCommandLefts[] = {0, 72};

// The tool palette's square images: Pointer, Button, Label, Picture.
inline constexpr int kToolTop = 64;
inline constexpr int kToolSide = 28;
inline constexpr int kToolLefts[] = {8, 40, 72, 104};

// The lowered rules: under the palette (Bevel3, its line on the box's bottom), at the
// column's foot (Bevel4, its line on the box's top) and between the column and the
// surface (Bevel2, running from here to the window's foot).
inline constexpr Box kPaletteRule{0, 88, kLeftColumnWidth, 8};
inline constexpr Box kFootRule{0, 392, kLeftColumnWidth, 8};
inline constexpr int kColumnSeparatorLeft = 176;
inline constexpr int kColumnSeparatorTop = 96;

// The program's name at the column's foot.
inline constexpr Spot kTitleLabel{56, 352};
inline constexpr Spot kAuthorLabel{32, 368};

// The property panel. Its buttons are one row high; the "..." buttons carry a bold
// Times New Roman caption of kDotsTextHeight.
inline constexpr int kPanelRowHeight = 17;
inline constexpr int kDotsTextHeight = 16;
inline constexpr Box kSelectionLabel{8, 104, 161, 0};  // height: the text's
inline constexpr Spot kCaptionLabel{8, 128};
inline constexpr Box kCaptionBox{8, 144, 161, 21};
inline constexpr Box kSizeButton{8, 168, 161, kPanelRowHeight};
inline constexpr Box kFormColourButton{8, 184, 161, kPanelRowHeight};
inline constexpr Spot kOnClickLabel{8, 208};
inline constexpr Spot kActionHolderLabel{88, 208};
inline constexpr Box kActionChooser{8, 224, 137, 21};
inline constexpr Box kActionDots{152, 224, 17, kPanelRowHeight};
inline constexpr Spot kColourLabel{8, 248};
inline constexpr Box kColourSwatch{40, 248, 105, 17};
inline constexpr Box kColourDots{152, 248, 17, kPanelRowHeight};
inline constexpr Spot kFontSizeLabel{8, 272};
inline constexpr Box kFontSizeValue{72, 272, 73, 0};  // right-aligned; height: the text's
inline constexpr Box kFontSizeDots{152, 272, 17, kPanelRowHeight};
inline constexpr Box kTimeButton{8, 296, 161, kPanelRowHeight};
inline constexpr Box kDateButton{8, 320, 161, kPanelRowHeight};

}  // namespace main_window

// The component-ID dialog (TForm2): a lowered frame with the information icon and the
// question, over two rows of ten square ID buttons.
namespace id_dialog {

inline constexpr int kClientWidth = 329;
inline constexpr int kClientHeight = 208;
inline constexpr Box kFrame{8, 8, 313, 105};
inline constexpr int kIconSide = 32;
inline constexpr Spot kIcon{kFrame.left + 16, kFrame.top + 16};
// The question stands right of the icon, inside the frame's margins.
inline constexpr Box kQuestion{kIcon.left + kIconSide + 16, kFrame.top + 20,
                               kFrame.right() - 13 - (kIcon.left + kIconSide + 16),
                               kFrame.height - 32};
inline constexpr int kIdButtonSide = 25;
inline constexpr int kIdButtonPitch = 32;  // both ways
inline constexpr Spot kFirstIdButton{8, 128};

}  // namespace id_dialog

// The About box (TForm3): the picture in a lowered frame, four lines of text beside it,
// a rule and the OK button under them.
namespace about_box {

inline constexpr int kClientWidth = 281;
inline constexpr int kClientHeight = 164;
inline constexpr Box kPicture{8, 8, 74, 96};
inline constexpr int kTextLeft = 88;
inline constexpr int kTitleTop = 8;
inline constexpr int kTitleTextHeight = 29;
inline constexpr int kVersionTop = 48;
inline constexpr int kVersionTextHeight = 15;
inline constexpr int kAuthorTop = 72;
inline constexpr int kLicenceTop = 88;
inline constexpr int kRuleTop = 112;
inline constexpr Spot kOkButton{109, 120};

}  // namespace about_box

// The size dialog (TForm4): the sample at kSampleLeft, kSampleTop and a raised panel
// along the foot with the OK button.
namespace size_dialog {

inline constexpr int kClientWidth = 430;
inline constexpr int kClientHeight = 267;
inline constexpr Box kFootPanel{0, kClientHeight - 55, kClientWidth, 55};
inline constexpr Spot kOkButton{184, 8};  // on the foot panel

}  // namespace size_dialog

}  // namespace quom
