// A page as the player shows it, by the page library's rules of showing one
// (page_showing.h): its colour and size, and its items drawn by the shared item
// widgets. A press and release of the left button on an item clicks it.
#pragma once

#include <memory>
#include <vector>

#include <QDate>
#include <QLocale>
#include <QTime>
#include <QTimer>
#include <QWidget>

#include "item_widgets.h"
#include "page.h"

namespace quom {

class PageView final : public QWidget {
    Q_OBJECT
  public:
    PageView(std::unique_ptr<Page> page, QWidget* parent);

    const Page& page() const { return *page_; }
    // The widget of an item, by the item's name (Button1, Label01, ...).
    QWidget* ItemWidget(const QString& name) const;
    // Sets the clock labels to now.
    void ShowClock();

  signals:
    void ItemClicked(const PageItem& item);

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Shown {
        QWidget* widget;
        const PageItem* item;
    };
    void Add(QWidget* widget, const PageItem& item);

    std::unique_ptr<Page> page_;
    std::vector<Shown> items_;
    std::vector<ItemLabel*> time_labels_;
    std::vector<ItemLabel*> date_labels_;
    QWidget* pressed_ = nullptr;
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
