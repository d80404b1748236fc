#include "page_view.h"

#include <algorithm>

#include <QDate>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QTime>

#include "colour_qt.h"
#include "model_text.h"
#include "page_showing.h"

namespace quom {

namespace {

// The blanks some locales put in times and dates, written as plain spaces.
QString PlainBlanks(QString text) {
    for (const char16_t blank : {u'\u00A0', u'\u2009', u'\u202F'}) text.replace(blank, u' ');
    return text;
}

}  // namespace

QLocale ClockLocale() {
    return ClockLocaleOf(QLocale::system());
}

QLocale ClockLocaleOf(const QLocale& locale) {
    return locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates)
                                           : locale;
}

QString ClockTime(const QLocale& locale, const QTime& time) {
    QString format = locale.timeFormat(QLocale::ShortFormat);
    // A clock on a page ticks: add the seconds where the short form has none.
    if (!format.contains(u's')) {
        const qsizetype minutes = format.lastIndexOf(QStringLiteral("mm"));
        if (minutes >= 0) format.insert(minutes + 2, QStringLiteral(":ss"));
    }
    return PlainBlanks(locale.toString(time, format));
}

QString ClockDate(const QLocale& locale, const QDate& date) {
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // The year in four digits, as Windows' short dates and browsers write it.
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return PlainBlanks(locale.toString(date, format));
}

PageView::PageView(std::unique_ptr<Page> page, QWidget* parent)
    : QWidget(parent), page_(std::move(page)) {
    setObjectName(QStringLiteral("Page"));
    // Created in the order they are drawn: a widget made later lies on top.
    for (ItemKind kind : kDrawOrder) {
        for (int id = 1; id <= kItemsPerKind; ++id) {
            const PageItem& item = page_->Item(kind, id);
            switch (kind) {
                case ItemKind::Picture:
                    Add(new ItemPicture(item, this), item);
                    break;
                case ItemKind::Button:
                    Add(new ItemButton(item, this), item);
                    break;
                case ItemKind::Label: {
                    auto* label = new ItemLabel(item, this);
                    if (ClockOf(item) == ItemClock::Time) time_labels_.push_back(label);
                    if (ClockOf(item) == ItemClock::Date) date_labels_.push_back(label);
                    Add(label, item);
                    break;
                }
            }
        }
    }
    if (!time_labels_.empty() || !date_labels_.empty()) {
        ShowClock();
        connect(&clock_, &QTimer::timeout, this, &PageView::ShowClock);
        clock_.start(kClockTickMs);
    }
}

void PageView::Add(QWidget* widget, const PageItem& item) {
    widget->setVisible(IsShownItem(item));
    widget->installEventFilter(this);
    items_.push_back({widget, &item});
}

QWidget* PageView::ItemWidget(const QString& name) const {
    for (const Shown& shown : items_) {
        if (shown.widget->objectName() == name) return shown.widget;
    }
    return nullptr;
}

void PageView::ShowClock() {
    const QLocale locale = ClockLocale();
    const QString time = ClockTime(locale, QTime::currentTime());
    const QString date = ClockDate(locale, QDate::currentDate());
    for (ItemLabel* label : time_labels_) label->ShowText(time);
    for (ItemLabel* label : date_labels_) label->ShowText(date);
}

void PageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(page_->colour()));
}

bool PageView::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (type == QEvent::MouseButtonPress) {
        pressed_ = widget;
        return true;
    }
    const bool clicked = pressed_ == widget && widget->rect().contains(mouse->position().toPoint());
    pressed_ = nullptr;
    if (!clicked) return true;
    const auto shown = std::find_if(items_.begin(), items_.end(),
                                    [widget](const Shown& s) { return s.widget == widget; });
    if (shown != items_.end()) emit ItemClicked(*shown->item);
    return true;
}

}  // namespace quom
