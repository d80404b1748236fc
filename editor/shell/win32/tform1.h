// The main window: toolbar, left column with the tool palette and the property panel,
// and the design surface. Its windows mirror the editor's core; its handlers forward to
// the core.
#pragma once

#include <memory>
#include <vector>

#include "editor/actions/win32/action_chooser.h"
#include "editor/shell/editor_core.h"
#include "editor/shell/win32/design_surface.h"
#include "editor/shell/win32/tool_palette.h"
#include "editor/shell/win32/widgets/controls.h"
#include "editor/shell/win32/widgets/window.h"

namespace quom {

class TForm1 final : public Window {
  public:
    explicit TForm1(EditorCore& core);
    ~TForm1() override;

    EditorCore& core() { return core_; }
    DesignSurface& Panel1() { return *panel1_; }
    // Alt plus a toolbar button's underlined letter presses the button.
    HACCEL Accelerators() const { return accelerators_; }

    // Shows the window at its place for the first time: the user starts with an empty
    // page.
    void Show(int show_command);

    // The mirrors the front end keeps in line with the core.
    void MirrorItem(const PageItem& item);
    void MirrorPage();
    void MirrorPageSize();
    void MirrorPanel(const PropertyPanel& panel, unsigned fields);
    void MirrorTool(Tool tool);
    void StartTimer1(int ms);
    void StopTimer1();

    // Toolbar commands.
    void EmptyButton1Click();  // New
    void EmptyButton2Click();  // Open
    void EmptyButton3Click();  // Save
    void SpeedButton2Click();  // Test
    void SpeedButton3Click();  // Help
    void SpeedButton4Click();  // Compile
    void SpeedButton5Click();  // About
    void EmptyButton6Click();  // Exit
    void FormShow();

    // Tool palette: the pointer, button, label and picture tools.
    void Image1Click();
    void Image3Click();
    void Image5Click();
    void Image17Click();

    void Timer1Timer();

    // The "On Click:" row.
    void ComboBox1Change(std::string_view entry);
    void SpeedButton7Click();

    // The property panel.
    void Edit1Change();
    void SpeedButton6Click();
    void SpeedButton1Click();
    void SpeedButton8Click();
    void SpeedButton9Click();
    void SpeedButton10Click();
    void SpeedButton11Click();

  protected:
    LRESULT Handle(UINT message, WPARAM w, LPARAM l) override;

  private:
    void BuildToolbar();
    void BuildPropertyPanel();
    void AddToolbarButton(HWND parent, const wchar_t* caption, const wchar_t* glyph, int left,
                          void (TForm1::*handler)());
    void AddPanelButton(const wchar_t* caption, Box box, bool dots, void (TForm1::*handler)());
    void MakeAccelerators();
    void Command(int id);
    void LayoutRegions(int width, int height);
    void Paint(HDC dc);

    // The mouse of the main window, the surface and the items, as the core takes it:
    // what lies under the pointer, in the main window's client coordinates.
    PointerPlace PlaceAt(POINT point) const;
    void Mouse(HWND from, UINT message, WPARAM w, LPARAM l, const PointerPlace& pressed);
    bool OverBackground() const;

    EditorCore& core_;
    bool shown_before_ = false;
    bool showing_caption_ = false;  // the caption box is being shown, not edited

    std::unique_ptr<Window> panel2_;
    std::unique_ptr<Window> panel3_;
    std::vector<std::unique_ptr<SpeedButton>> buttons_;
    std::unique_ptr<ToolPalette> palette_;
    std::unique_ptr<DesignSurface> panel1_;
    std::unique_ptr<ActionChooser> combo_box1_;
    HWND sel_ = nullptr;
    HWND edit1_ = nullptr;
    HWND label3d4_ = nullptr;
    HWND label26_ = nullptr;
    Colour swatch_ = 0;  // Shape1's fill
    HACCEL accelerators_ = nullptr;
    struct Accelerated {
        WORD key;
        void (TForm1::*handler)();
    };
    std::vector<Accelerated> accelerated_;
};

}  // namespace quom
