/*
 * Builds and runs the main window: the toolbar, the tool palette, the property panel, the design
 * surface and the Alt-letter accelerators, created in the constructor in that order. The panel's
 * widgets start from the core's PropertyPanel texts. Toolbar buttons record their Alt letter as
 * they are made, and MakeAccelerators turns that list into a table whose command IDs lead back to
 * the same handlers. Handle routes paint, size, timer, command, cursor and mouse messages to the
 * Form's methods.
 */
#include "editor/shell/win32/tform1.h"

#include "editor/shell/win32/box_win32.h"
#include "editor/shell/win32/widgets/art.h"
#include "editor/shell/win32/widgets/editor_fonts.h"
#include "editor/shell/win32/widgets/page_text_win32.h"
#include "editor/shell/win32/widgets/painting.h"

namespace quom {

namespace {

using namespace main_window;

constexpr int kGlyphSide = 16;
constexpr int kEdit1Id = 10;
constexpr int kComboBox1Id = 11;
// The caption box takes at most this many characters, as Windows' edit boxes do.
constexpr int kCaptionBoxLimit = 32767;

const WindowClass kMainClass{L"TForm1", MAKEINTRESOURCEW(32512), COLOR_BTNFACE + 1, true};

}  // namespace

TForm1::TForm1(EditorCore& core) : core_(core) {
    // The 100 by 100 size is replaced at once: PlaceClientArea sizes the window so that its client
    // area, not its frame, is kClientWidth by kClientHeight.
    Create(kMainClass, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, WideFromUtf8(kProgramTitle),
           CW_USEDEFAULT, CW_USEDEFAULT, 100, 100, nullptr);
    PlaceClientArea(handle(), 0, 0, kClientWidth, kClientHeight);
    BuildToolbar();
    // Each palette tool is routed to its Image handler.
    palette_ = std::make_unique<ToolPalette>(handle(), [this](Tool tool) {
        switch (tool) {
            case Tool::Pointer:
                return Image1Click();
            case Tool::Button:
                return Image3Click();
            case Tool::Label:
                return Image5Click();
            case Tool::Picture:
                return Image17Click();
        }
    });
    BuildPropertyPanel();
    MakeLabel(handle(), L"Visual Quom++", kTitleLabel.left, kTitleLabel.top);
    MakeLabel(handle(), L"by the Quom kit team", kAuthorLabel.left, kAuthorLabel.top);
    // The surface shares the core's page and sends every mouse message to Mouse, the same path the
    // main window's own mouse messages take.
    panel1_ = std::make_unique<DesignSurface>(
        core_.page(), handle(),
        [this](HWND from, UINT message, WPARAM w, LPARAM l, const PointerPlace& pressed) {
            Mouse(from, message, w, l, pressed);
        });
    // This must follow BuildToolbar, because the table is built from the letters that
    // AddToolbarButton recorded; panel buttons add none.
    MakeAccelerators();
    LayoutRegions(kClientWidth, kClientHeight);
}

TForm1::~TForm1() {
    if (accelerators_ != nullptr) ::DestroyAcceleratorTable(accelerators_);
}

void TForm1::BuildToolbar() {
    panel2_ = std::make_unique<Panel>(handle(), 0, 0, kClientWidth, kToolbarHeight);
    const HWND toolbar = panel2_->handle();
    AddToolbarButton(toolbar, L"&New", L"GLYPH_NEW", kCommandLefts[0], &TForm1::EmptyButton1Click);
    AddToolbarButton(toolbar, L"&Open", L"GLYPH_OPEN", kCommandLefts[1],
                     &TForm1::EmptyButton2Click);
    AddToolbarButton(toolbar, L"&Save", L"GLYPH_SAVE", kCommandLefts[2],
                     &TForm1::EmptyButton3Click);
    AddToolbarButton(toolbar, L"&Test", L"GLYPH_TEST", kCommandLefts[3],
                     &TForm1::SpeedButton2Click);
    AddToolbarButton(toolbar, L"&Help", L"GLYPH_HELP", kCommandLefts[4],
                     &TForm1::SpeedButton3Click);
    AddToolbarButton(toolbar, L"&Compile", L"GLYPH_COMPILE", kCommandLefts[5],
                     &TForm1::SpeedButton4Click);
    // The right-hand panel is a child of the toolbar, placed at the toolbar's right end;
    // LayoutRegions keeps it there.
    panel3_ = std::make_unique<Panel>(toolbar, kClientWidth - kRightPanelWidth, 0, kRightPanelWidth,
                                      kToolbarHeight);
    AddToolbarButton(panel3_->handle(), L"&About", L"GLYPH_ABOUT", kRightCommandLefts[0],
                     &TForm1::SpeedButton5Click);
    AddToolbarButton(panel3_->handle(), L"&Exit", L"GLYPH_EXIT", kRightCommandLefts[1],
                     &TForm1::EmptyButton6Click);
}

void TForm1::AddToolbarButton(HWND parent, const wchar_t* caption, const wchar_t* glyph, int left,
                              void (TForm1::*handler)()) {
    // Each button calls its handler through the member pointer and is kept in buttons_ for the
    // Form's lifetime.
    buttons_.push_back(std::make_unique<SpeedButton>(
        parent, caption, left, kCommandTop, kCommandWidth, kCommandHeight, WindowFont(),
        ArtIcon(glyph, kGlyphSide), [this, handler] { (this->*handler)(); }));
    // The letter after "&" with Alt presses the button.
    const std::wstring text = caption;
    // For example, with "&Open" amp is 0 and the key is 'O'; a caption ending in "&" records
    // nothing. The letter is upper-cased because the virtual-key codes of letters are the
    // upper-case characters.
    const std::size_t amp = text.find(L'&');
    if (amp != std::wstring::npos && amp + 1 < text.size()) {
        accelerated_.push_back({static_cast<WORD>(::towupper(text[amp + 1])), handler});
    }
}

void TForm1::AddPanelButton(const wchar_t* caption, Box box, bool dots, void (TForm1::*handler)()) {
    // Dot buttons use the bold serif font at kDotsTextHeight pixels. Panel buttons get no glyph
    // and no accelerator.
    buttons_.push_back(
        std::make_unique<SpeedButton>(handle(), caption, box.left, box.top, box.width, box.height,
                                      dots ? TimesFont(kDotsTextHeight, true) : WindowFont(),
                                      nullptr, [this, handler] { (this->*handler)(); }));
}

void TForm1::MakeAccelerators() {
    std::vector<ACCEL> table;
    for (std::size_t i = 0; i < accelerated_.size(); ++i) {
        // Entry i gets command ID 100 + i. For example, Open, the second toolbar button, gets 101,
        // and Command maps that back to index 1.
        table.push_back({FALT | FVIRTKEY, accelerated_[i].key, static_cast<WORD>(100 + i)});
    }
    accelerators_ = ::CreateAcceleratorTableW(table.data(), static_cast<int>(table.size()));
}

void TForm1::Command(int id) {
    // IDs outside the recorded range are ignored.
    const int index = id - 100;
    if (index >= 0 && index < static_cast<int>(accelerated_.size())) {
        (this->*accelerated_[static_cast<std::size_t>(index)].handler)();
    }
}

// The panel's texts are the core's at start; they are laid out with them.
void TForm1::BuildPropertyPanel() {
    const PropertyPanel& panel = core_.panel();
    sel_ = MakeLabel(handle(), WideFromPageText(panel.selection), kSelectionLabel.left,
                     kSelectionLabel.top, kSelectionLabel.width);
    MakeLabel(handle(), L"Caption:", kCaptionLabel.left, kCaptionLabel.top);
    edit1_ = ::CreateWindowExW(
        WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
        kCaptionBox.left, kCaptionBox.top, kCaptionBox.width, kCaptionBox.height, handle(),
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEdit1Id)), ProgramInstance(), nullptr);
    UseWindowFont(edit1_);
    ::SendMessageW(edit1_, EM_SETLIMITTEXT, kCaptionBoxLimit, 0);
    AddPanelButton(L"Change size(Button Only)", kSizeButton, false, &TForm1::SpeedButton6Click);
    AddPanelButton(L"Change Form Color", kFormColourButton, false, &TForm1::SpeedButton1Click);

    MakeLabel(handle(), L"On Click:", kOnClickLabel.left, kOnClickLabel.top);
    // The action-holder label is created with its text and then hidden.
    label3d4_ = MakeLabel(handle(), WideFromPageText(panel.action_holder), kActionHolderLabel.left,
                          kActionHolderLabel.top);
    ::ShowWindow(label3d4_, SW_HIDE);
    combo_box1_ = std::make_unique<ActionChooser>(
        handle(), kComboBox1Id, kActionChooser.left, kActionChooser.top, kActionChooser.width,
        kActionChooser.height, [this](std::string_view entry) { ComboBox1Change(entry); });
    AddPanelButton(L"...", kActionDots, true, &TForm1::SpeedButton7Click);

    MakeLabel(handle(), L"Color:", kColourLabel.left, kColourLabel.top);
    // The swatch colour is copied here; Paint draws Shape1 from this copy, not from the core.
    swatch_ = panel.swatch;
    AddPanelButton(L"...", kColourDots, true, &TForm1::SpeedButton8Click);

    MakeLabel(handle(), L"Font Size:", kFontSizeLabel.left, kFontSizeLabel.top);
    label26_ = MakeLabel(handle(), WideFromPageText(panel.font_size), kFontSizeValue.left,
                         kFontSizeValue.top, kFontSizeValue.width, SS_RIGHT);
    AddPanelButton(L"...", kFontSizeDots, true, &TForm1::SpeedButton9Click);
    AddPanelButton(L"Set Label To Show Time", kTimeButton, false, &TForm1::SpeedButton10Click);
    AddPanelButton(L"Set Label To Show Date", kDateButton, false, &TForm1::SpeedButton11Click);
}

void TForm1::Show(int show_command) {
    // The window is centred on every Show, but FormShow runs only on the first.
    CentreOnScreen(handle());
    if (!shown_before_) {
        shown_before_ = true;
        FormShow();
    }
    ::ShowWindow(handle(), show_command);
    ::UpdateWindow(handle());
}

// Only the width matters: the toolbar spans it and the right panel stays flush with its right
// edge. For example, width 640 puts panel3 at 640 - kRightPanelWidth.
void TForm1::LayoutRegions(int width, int height) {
    (void)height;
    ::SetWindowPos(panel2_->handle(), nullptr, 0, 0, width, kToolbarHeight,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    ::SetWindowPos(panel3_->handle(), nullptr, width - kRightPanelWidth, 0, kRightPanelWidth,
                   kToolbarHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm1::Paint(HDC dc) {
    RECT client;
    ::GetClientRect(handle(), &client);
    HorizontalBevel(dc, 0, kToolbarHeight, client.right);  // Bevel1
    // Bevel3 draws its line on its box's bottom, Bevel4 on its box's top.
    HorizontalBevel(dc, kPaletteRule.left, kPaletteRule.bottom() - 2, kPaletteRule.width);
    VerticalBevel(dc, kColumnSeparatorLeft, kColumnSeparatorTop,  // Bevel2
                  client.bottom - kColumnSeparatorTop);
    HorizontalBevel(dc, kFootRule.left, kFootRule.top, kFootRule.width);
    // Shape1, the colour swatch: a black frame around its fill.
    const RECT swatch = ToRect(kColourSwatch);
    // A black rect with a fill inset by one pixel leaves a one-pixel black frame.
    FillWith(dc, swatch, RGB(0, 0, 0));
    RECT fill = swatch;
    ::InflateRect(&fill, -1, -1);
    FillWith(dc, fill, ToColorRef(swatch_));
}

LRESULT TForm1::Handle(UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_PAINT:
            return PaintWith([this](HDC dc) { Paint(dc); });
        case WM_SIZE:
            // WM_SIZE carries the new client width and height in the low and high words.
            LayoutRegions(LOWORD(l), HIWORD(l));
            return 0;
        case WM_TIMER:
            // Every timer of this window lands in Timer1Timer; no timer ID is checked.
            Timer1Timer();
            return 0;
        case WM_COMMAND:
            // The action chooser sees each command first, with a handler that reports a change
            // with no entry.
            if (combo_box1_->Command(w, [this] { ComboBox1Change({}); })) return 0;
            if (LOWORD(w) == kEdit1Id) {
                // Changes made while showing_caption_ is set come from showing a caption, not from
                // typing, and are not passed on.
                if (HIWORD(w) == EN_CHANGE && !showing_caption_) Edit1Change();
                return 0;
            }
            // Accelerators: Alt and a toolbar button's letter.
            if (HIWORD(w) == 1) Command(LOWORD(w));
            return 0;
        case kActionChosenMessage:
            combo_box1_->Chosen(l);
            return 0;
        case WM_SETCURSOR:
            // Only the main window's own client area is handled; over a child window or the frame,
            // default handling picks the cursor.
            if (LOWORD(l) == HTCLIENT && reinterpret_cast<HWND>(w) == handle()) {
                // The bare background shows the four-way arrow: a drag there sizes the page.
                ::SetCursor(::LoadCursorW(nullptr, OverBackground() ? IDC_SIZEALL : IDC_ARROW));
                return TRUE;
            }
            return Default(message, w, l);
        case WM_CLOSE:
            ::DestroyWindow(handle());
            return 0;
        case WM_DESTROY:
            ::PostQuitMessage(0);
            return 0;
        default:
            if (IsMouseMessage(message)) {
                // Coordinates pass through short, so a point left of or above the client area
                // comes out negative instead of large.
                POINT point{static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l))};
                // PlaceAt decides what the press is on, so main-window and surface mouse messages
                // meet in Mouse.
                Mouse(handle(), message, w, l, PlaceAt(point));
                return 0;
            }
            return Default(message, w, l);
    }
}

}  // namespace quom
