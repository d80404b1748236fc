// The main window: toolbar, left column with the tool palette and the property
// panel, and the design surface. Its widgets mirror the editor's core; its event
// handlers forward to the core.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include "editor/shell/editor_core.h"
#include "editor/shell/qt/design_surface.h"
#include "editor/shell/qt/shape.h"
#include "editor/shell/qt/speed_button.h"
#include "editor/shell/qt/tool_palette.h"

class QMouseEvent;

namespace quom {

class Bevel;
class MouseForwarder;

class TForm1 final : public QWidget {
    Q_OBJECT
  public:
    explicit TForm1(EditorCore& core);

    EditorCore& core() { return core_; }
    Page& page() { return core_.page(); }
    PageItem* SelectedItem() { return core_.SelectedItem(); }
    bool Dragging() const { return core_.dragging(); }
    bool Resizing() const { return core_.resizing(); }

    DesignSurface* Panel1() const { return panel1_; }
    const ToolPalette& tools() const { return palette_; }
    QTimer* Timer1() const { return timer1_; }
    // What sel and the hidden action holder show.
    QString SelectionText() const { return sel_->text(); }
    QString ActionHolderText() const { return label3d4_->text(); }

    // The mirrors the front end keeps in line with the core.
    void MirrorItem(const PageItem& item);
    void MirrorPageSize(const Page& page);
    void MirrorPanel(const PropertyPanel& panel, unsigned fields);
    void MirrorTool(Tool tool);

    // Toolbar commands.
    void EmptyButton1Click();  // New
    void EmptyButton2Click();  // Open
    void EmptyButton3Click();  // Save
    void SpeedButton2Click();  // Test
    void SpeedButton3Click();  // Help
    void SpeedButton4Click();  // Compile
    void SpeedButton5Click();  // About
    void EmptyButton6Click();  // Exit

    // First showing: the user starts with an empty page.
    void FormShow();

    // Tool palette: the pointer, button, label and picture tools.
    void Image1Click();
    void Image3Click();
    void Image5Click();
    void Image17Click();

    // Selecting by an item's click (the ID dialog selects through the core), and the
    // refresh timer's tick.
    void ItemClick(const QString& name);
    void Select(const QString& name);
    void Timer1Timer();

    // The "On Click:" row.
    void ComboBox1Change(const QString& entry);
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
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The main window's own mouse events: its bare background.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void BuildToolbar();
    void BuildLeftColumn();
    void BuildPropertyPanel();
    // Places the regions that follow the window's size.
    void LayoutRegions(int width, int height);
    SpeedButton* AddToolbarButton(QWidget* parent, const QString& name, const QString& caption,
                                  const QString& glyph, int left, void (TForm1::*handler)());
    SpeedButton* AddPanelButton(const QString& name, const QString& caption, Box box, bool dots);
    QLabel* AddLabel(const QString& name, const QString& text, Spot spot);
    void ConnectPalette();
    void ConnectPropertyPanel();
    void ConnectActionRow();
    void WatchSurfaceMouse();

    // The mouse events of the design surface and its items, as the core takes them:
    // what lies under the pointer, in the main window's client coordinates.
    PointerPlace PlaceAt(const QPointF& global_position) const;
    MouseEvent CoreEvent(const QMouseEvent* event, PointerPlace under) const;
    void Panel1Mouse(QMouseEvent* event);
    void ItemMouse(QWidget* item, QMouseEvent* event);

    EditorCore& core_;
    bool shown_before_ = false;

    QWidget* panel2_ = nullptr;
    QWidget* panel3_ = nullptr;
    Bevel* bevel1_ = nullptr;
    Bevel* bevel2_ = nullptr;
    QWidget* image8_ = nullptr;
    DesignSurface* panel1_ = nullptr;
    ToolPalette palette_;
    QLabel* sel_ = nullptr;
    QLineEdit* edit1_ = nullptr;
    QLabel* label3d4_ = nullptr;
    QComboBox* combo_box1_ = nullptr;
    Shape* shape1_ = nullptr;
    QLabel* label26_ = nullptr;
    QTimer* timer1_ = nullptr;
    MouseForwarder* surface_mouse_ = nullptr;
    MouseForwarder* item_mouse_ = nullptr;
};

}  // namespace quom
