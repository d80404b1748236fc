/*
 * Builds the player's drawing of one page. The constructor walks ShownItems once, giving each a
 * Shown with its box and its text and font or image by kind, and records the indices of time and
 * date labels. When there is any clock label a timer calls ShowClock every kClockTickMs; it
 * rewrites only labels whose text changed, resizes their boxes and emits Changed so the window
 * repaints. Paint draws the page colour and each item in list order, clipped to its box and the
 * page, and can split into pixel and caption layers for scaled painting. The free functions write
 * clock text from the locale's short formats.
 */
#include "player/qt/page_view.h"

#include <algorithm>

#include <QDate>
#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <QTime>

#include "editor/page/page_showing.h"
#include "pageview/qt/colour_qt.h"
#include "pageview/qt/item_drawing.h"
#include "pageview/qt/item_fonts.h"
#include "pageview/qt/model_text.h"
#include "pageview/qt/picture_image.h"

namespace quom {

namespace {

// The blanks some locales put in times and dates, written as plain spaces.
QString PlainBlanks(QString text) {
    // Each of the no-break, thin and narrow no-break spaces becomes a plain space.
    for (const char16_t blank : {u'\u00A0', u'\u2009', u'\u202F'}) text.replace(blank, u' ');
    return text;
}

}  // namespace

QLocale ClockLocale() {
    return ClockLocaleOf(QLocale::system());
}

QLocale ClockLocaleOf(const QLocale& locale) {
    // The C locale has no usable clock formats of its own, so it is read as US English; every
    // other locale is kept.
    return locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates)
                                           : locale;
}

QString ClockTime(const QLocale& locale, const QTime& time) {
    QString format = locale.timeFormat(QLocale::ShortFormat);
    // A clock on a page ticks: add the seconds where the short form has none.
    if (!format.contains(u's')) {
        // The seconds go right after the last "mm": "h:mm AP" becomes "h:mm:ss AP", "HH:mm"
        // becomes "HH:mm:ss"; a format with no "mm" stays as it is.
        const qsizetype minutes = format.lastIndexOf(QStringLiteral("mm"));
        if (minutes >= 0) format.insert(minutes + 2, QStringLiteral(":ss"));
    }
    return PlainBlanks(locale.toString(time, format));
}

QString ClockDate(const QLocale& locale, const QDate& date) {
    // Example: "dd/MM/yy" becomes "dd/MM/yyyy"; a format already holding "yyyy" is left alone.
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // The year in four digits, as Windows' short dates and browsers write it.
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return PlainBlanks(locale.toString(date, format));
}

PageView::PageView(std::unique_ptr<Page> page, QObject* parent)
    : QObject(parent), page_(std::move(page)) {
    // ShownPageSide gives the side the page is shown at.
    size_ = QSize(ShownPageSide(page_->width), ShownPageSide(page_->height));
    for (const PageItem* item : ShownItems(*page_)) {
        Shown shown{item, QRect(), QString(), QFont(), QImage()};
        switch (item->kind) {
            case ItemKind::Picture:
                shown.image = PictureImage(item->picture);
                // Negative sizes become zero, giving an empty box that Paint skips and ItemAt
                // never matches.
                shown.box = QRect(item->left, item->top, std::max(item->picture.width, 0),
                                  std::max(item->picture.height, 0));
                break;
            case ItemKind::Button:
                shown.text = FromModelText(item->caption);
                shown.font = ItemFont(item->font_size);
                shown.box = QRect(item->left, item->top, std::max(item->width, 0),
                                  std::max(item->height, 0));
                break;
            case ItemKind::Label:
                shown.text = FromModelText(item->caption);
                shown.font = ItemFont(item->font_size);
                shown.box =
                    QRect(QPoint(item->left, item->top), LabelItemSize(shown.font, shown.text));
                // items_.size() before the push below is this item's own index; it stays valid
                // because items_ never changes after construction.
                if (ClockOf(*item) == ItemClock::Time) time_labels_.push_back(items_.size());
                if (ClockOf(*item) == ItemClock::Date) date_labels_.push_back(items_.size());
                break;
        }
        items_.push_back(std::move(shown));
    }
    if (!time_labels_.empty() || !date_labels_.empty()) {
        // Called at once so clocks show the time now, not after the first tick.
        ShowClock();
        connect(&clock_, &QTimer::timeout, this, &PageView::ShowClock);
        clock_.start(kClockTickMs);
    }
}

const PageView::Shown* PageView::Find(const QString& name) const {
    for (const Shown& shown : items_) {
        // Compared by converted name, first match in bottom-first order.
        if (FromModelText(shown.item->name) == name) return &shown;
    }
    return nullptr;
}

const PageView::Shown* PageView::ItemAt(const QPoint& point) const {
    if (!QRect(QPoint(0, 0), size_).contains(point)) return nullptr;
    // Searched from the end because items are kept bottom first, so the topmost item containing
    // the point wins.
    for (auto shown = items_.rbegin(); shown != items_.rend(); ++shown) {
        if (shown->box.contains(point)) return &*shown;
    }
    return nullptr;
}

void PageView::ShowClock() {
    const QLocale locale = ClockLocale();
    const QString time = ClockTime(locale, QTime::currentTime());
    const QString date = ClockDate(locale, QDate::currentDate());
    bool changed = false;
    const auto show = [&](const std::vector<std::size_t>& labels, const QString& text) {
        for (const std::size_t at : labels) {
            Shown& label = items_[at];
            // Unchanged labels are skipped so Changed is only emitted, and the page only
            // repainted, when some text really differs.
            if (label.text == text) continue;
            label.text = text;
            label.box.setSize(LabelItemSize(label.font, text));
            changed = true;
        }
    };
    show(time_labels_, time);
    show(date_labels_, date);
    if (changed) emit Changed();
}

void PageView::Paint(QPainter& painter, Layers layers) const {
    const QRect page(QPoint(0, 0), size_);
    const bool pixels = layers != Layers::Captions;
    const bool captions = layers != Layers::Pixels;
    // The page colour belongs to the pixel layer, so a captions-only pass draws over the stretched
    // image without hiding it.
    if (pixels) painter.fillRect(page, ToQColor(page_->colour()));
    const QPalette palette = QGuiApplication::palette();
    for (const Shown& shown : items_) {
        // Each item is cut to its box and the page, as a window of its own would be.
        const QRect box = shown.box & page;
        if (box.isEmpty()) continue;
        painter.save();
        // IntersectClip keeps any clip the painter already has, intersecting it with the item's
        // box.
        painter.setClipRect(box, Qt::IntersectClip);
        switch (shown.item->kind) {
            case ItemKind::Picture:
                if (pixels) DrawPictureImage(painter, shown.box, shown.image);
                break;
            case ItemKind::Button:
                if (pixels) DrawButtonPanel(painter, shown.box, palette);
                if (captions)
                    DrawButtonCaption(painter, shown.box, shown.text, shown.font, palette);
                break;
            case ItemKind::Label:
                if (pixels) painter.fillRect(shown.box, ToQColor(shown.item->colour()));
                if (captions) DrawLabelText(painter, shown.box, shown.text, shown.font, palette);
                break;
        }
        painter.restore();
    }
}

}  // namespace quom
