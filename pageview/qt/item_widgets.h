// The widgets of a page's items: buttons, labels and pictures as the editor's design
// surface shows them, drawn by the one drawing of each item (item_drawing.h). Each mirrors one
// PageItem: Mirror brings the widget in line with the item's caption, font size, colour, picture
// and place.
#pragma once

#include <QImage>
#include <QLabel>
#include <QWidget>

#include "editor/page/page.h"
#include "editor/page/picture.h"

namespace quom {

// A button item: a panel with raised outer and inner bevels and its caption centred.
class ItemButton final : public QWidget {
    Q_OBJECT
  public:
    ItemButton(const PageItem& item, QWidget* parent);
    void Mirror(const PageItem& item);
    const QString& caption() const { return caption_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString caption_;
};

// A label item: its caption on its background colour, sized to the caption.
class ItemLabel final : public QLabel {
    Q_OBJECT
  public:
    ItemLabel(const PageItem& item, QWidget* parent);
    void Mirror(const PageItem& item);
    // Shows text in place of the item's caption, sized to it (the player's clock).
    void ShowText(const QString& text);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// A picture item the size of its picture, showing its image stretched to it (the
// image of a large metafile is drawn smaller), or a framed blank when the picture
// cannot be drawn.
class ItemPicture final : public QWidget {
    Q_OBJECT
  public:
    ItemPicture(const PageItem& item, QWidget* parent);
    void Mirror(const PageItem& item);
    const QImage& image() const { return image_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Picture shown_;
    QImage image_;       // null for a picture that cannot be drawn
    bool made_ = false;  // image_ is shown_'s
};

}  // namespace quom
