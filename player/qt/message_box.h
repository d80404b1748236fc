// The player's message box: a small modal window with a text and an OK button, painted
// with the kit's caption face, for the page's Message statement and for what the
// player cannot do. Enter, Return, Space and Escape close it, as do a click on OK and
// the window manager's close; each way says Finished once.
#pragma once

#include <QRasterWindow>
#include <QString>

namespace quom {

class MessageBox final : public QRasterWindow {
    Q_OBJECT
  public:
    enum class Kind { Message, Failure };

    // Over parent (may be null: then centred on the screen), titled title.
    MessageBox(Kind kind, const QString& title, const QString& text, QWindow* parent);

    const QString& text() const { return text_; }
    Kind kind() const { return kind_; }
    // The OK button, in the box's coordinates.
    QRect OkButton() const { return ok_; }
    // Closes the box as OK does.
    void Finish();

    // What screen readers start from: the box's own interface (box_accessible.h).
    QAccessibleInterface* accessibleRoot() const override;

  signals:
    void Finished();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void Layout();

    Kind kind_;
    QString text_;
    QRect text_box_;
    QRect ok_;
    bool ok_pressed_ = false;
    bool finished_ = false;
};

}  // namespace quom
