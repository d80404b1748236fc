// A page as the player shows it, by the page library's rules of showing one
// (page_showing.h): its colour and size, and its shown items painted by the shared
// drawing of each item (item_drawing.h) onto whatever paints the page.
#pragma once

#include <memory>
#include <vector>

#include <QDate>
#include <QFont>
#include <QImage>
#include <QLocale>
#include <QObject>
#include <QRect>
#include <QString>
#include <QTime>
#include <QTimer>

#include "editor/page/page.h"

class QPainter;

namespace quom {

class PageView final : public QObject {
    Q_OBJECT
  public:
    // One item as it is drawn: where, with which text (a button's or a label's) and
    // picture.
    struct Shown {
        const PageItem* item;
        QRect box;
        QString text;
        QFont font;
        QImage image;  // a picture's; null for one that cannot be drawn
    };

    explicit PageView(std::unique_ptr<Page> page, QObject* parent = nullptr);

    const Page& page() const { return *page_; }
    // The page's size on the screen.
    QSize size() const { return size_; }
    // A shown item by its name (Button1, Label01, ...); null for none or a hidden one.
    const Shown* Find(const QString& name) const;
    // The topmost shown item at a point of the page; null where there is none.
    const Shown* ItemAt(const QPoint& point) const;
    // The shown items, bottom first.
    const std::vector<Shown>& items() const { return items_; }
    // What Paint paints: everything; all but the captions' texts (the pixels a scaled
    // page enlarges); the captions' texts alone (drawn at the scaled size over them).
    enum class Layers { All, Pixels, Captions };
    // Paints the page, its colour and its items, at the painter's origin.
    void Paint(QPainter& painter, Layers layers = Layers::All) const;
    // Sets the clock labels to now.
    void ShowClock();

  signals:
    // A clock label changed: the page must be painted again.
    void Changed();

  private:
    std::unique_ptr<Page> page_;
    QSize size_;
    std::vector<Shown> items_;
    std::vector<std::size_t> time_labels_;
    std::vector<std::size_t> date_labels_;
    QTimer clock_;
};

// The locale clocks are written in: the system's (ClockLocaleOf(QLocale::system())).
QLocale ClockLocale();
// locale, with C read as en_US.
QLocale ClockLocaleOf(const QLocale& locale);
// A time and a date as a V_Time and a V_Date label show them (page_showing.h).
QString ClockTime(const QLocale& locale, const QTime& time);
QString ClockDate(const QLocale& locale, const QDate& date);

}  // namespace quom
