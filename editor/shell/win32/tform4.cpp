/*
 * Runs the size dialog. A local SamplePanel draws a raised, bevelled panel and swallows its own
 * mouse messages, so a drag starts only on the dialog's bare surface. Handle captures the pointer
 * on a press and forwards each press, move and release to the core. The core resizes the sample
 * through ShowSample. A second, captionless SamplePanel serves as the footer that holds the OK
 * button.
 */
#include "editor/shell/win32/tform4.h"

#include <windowsx.h>

#include "editor/shell/editor_geometry.h"
#include "editor/shell/win32/design_surface.h"
#include "editor/shell/win32/widgets/editor_fonts.h"
#include "editor/shell/win32/widgets/page_text_win32.h"
#include "editor/shell/win32/widgets/painting.h"

namespace quom {

namespace {

using namespace size_dialog;
const WindowClass kSampleClass{L"QuomSamplePanel", MAKEINTRESOURCEW(32512), 0, true};

}  // namespace

// A panel with raised outer and inner bevels and its caption centred. Presses on it
// stay there: only the dialog's bare surface starts a drag.
class SamplePanel final : public Window {
  public:
    // Created with zero size when needed; Show gives it its size later.
    SamplePanel(HWND parent, int left, int top, int width, int height) {
        Create(kSampleClass, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, L"", left, top, width,
               height, parent);
    }

    // The panel is resized with SWP_NOMOVE, so its top-left stays put and only the bottom-right
    // corner follows the size the core sends.
    void Show(const std::wstring& caption, int width, int height) {
        caption_ = caption;
        ::SetWindowPos(handle(), nullptr, 0, 0, width, height,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        ::InvalidateRect(handle(), nullptr, FALSE);
    }

  protected:
    LRESULT Handle(UINT message, WPARAM w, LPARAM l) override {
        if (message == WM_PAINT) {
            return PaintWith([this](HDC dc) {
                RECT all;
                ::GetClientRect(handle(), &all);
                RaisedPanel(dc, all);
                // A panel without a caption, such as panel2_, draws as a bare raised strip.
                if (caption_.empty()) return;
                // The old font is put back after drawing, so the device context leaves as it came.
                HGDIOBJ old = ::SelectObject(dc, WindowFont());
                ::SetBkMode(dc, TRANSPARENT);
                ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
                ::DrawTextW(dc, caption_.c_str(), static_cast<int>(caption_.size()), &all,
                            DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
                ::SelectObject(dc, old);
            });
        }
        // Returning 0 keeps presses, moves and releases on a panel from doing anything.
        if (IsMouseMessage(message)) return 0;
        return Default(message, w, l);
    }

  private:
    std::wstring caption_;
};

TForm4::TForm4(EditorCore& core, HWND owner)
    : FixedDialog(L"TForm4", L"Select size", kClientWidth, kClientHeight, owner, IDC_SIZEALL),
      core_(core) {
    // The sample must exist before ShowSample dereferences it. It starts at zero size, and the
    // core's sample gives its real size.
    sample_ = std::make_unique<SamplePanel>(handle(), kSampleLeft, kSampleTop, 0, 0);
    ShowSample(core_.size_sample());
    panel2_ = std::make_unique<SamplePanel>(handle(), kFootPanel.left, kFootPanel.top,
                                            kFootPanel.width, kFootPanel.height);
    // The OK button is a child of the footer panel, so its position is relative to panel2_. Its
    // click goes through Image1Click to the core.
    ok_button_ =
        MakeOkButton(panel2_->handle(), kOkButton.left, kOkButton.top, [this] { Image1Click(); });
}

TForm4::~TForm4() = default;

void TForm4::ShowSample(const SizeSample& sample) {
    sample_->Show(WideFromPageText(sample.caption), sample.width, sample.height);
}

void TForm4::FormMouseDown() {
    core_.PressOnSizeDialog();
}

void TForm4::FormMouseMove(POINT position) {
    core_.DragSampleCorner(position.x, position.y);
}

void TForm4::FormMouseUp() {
    core_.ReleaseOnSizeDialog();
}

void TForm4::Image1Click() {
    core_.ConfirmButtonSize();
}

LRESULT TForm4::Handle(UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            // The dialog holds the pointer until the buttons are up, so that the
            // corner follows it over the sample and beyond the dialog.
            ::SetCapture(handle());
            FormMouseDown();
            return 0;
        case WM_MOUSEMOVE:
            // Moves are forwarded whether or not a button is down; the core decides whether they
            // drag. Under capture, the coordinates can be negative or lie beyond the client area.
            FormMouseMove({GET_X_LPARAM(l), GET_Y_LPARAM(l)});
            return 0;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
            // Capture stays while another button is down: letting go of the left button with the
            // right still held keeps the pointer. FormMouseUp is still called for each release.
            if ((GET_KEYSTATE_WPARAM(w) & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == 0) {
                ::ReleaseCapture();
            }
            FormMouseUp();
            return 0;
        default:
            return FixedDialog::Handle(message, w, l);
    }
}

}  // namespace quom
