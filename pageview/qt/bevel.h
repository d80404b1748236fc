// Bevels: lowered or raised lines and frames drawn with the palette's light and
// dark shades, as separators and picture frames.
#pragma once

#include <QWidget>

#include "pageview/qt/item_drawing.h"  // DrawEdge

namespace quom {

class Bevel final : public QWidget {
    Q_OBJECT
  public:
    enum class Shape { Box, TopLine, BottomLine, LeftLine };
    enum class Style { Lowered, Raised };

    Bevel(Shape shape, Style style, QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Shape shape_;
    Style style_;
};

}  // namespace quom
