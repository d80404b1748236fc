// A filled rectangle with a one-pixel black outline: the colour swatch. It holds a
// page colour value, so a system colour stays a system colour when read back.
#pragma once

#include <QColor>
#include <QWidget>

#include "editor/page/colour.h"

namespace quom {

class Shape final : public QWidget {
    Q_OBJECT
  public:
    Shape(Colour fill, QWidget* parent);

    Colour colour() const { return colour_; }
    void SetColour(Colour colour);
    // The colour as it is drawn.
    QColor fill() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Colour colour_;
};

}  // namespace quom
