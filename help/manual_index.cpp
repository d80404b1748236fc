#include "manual_index.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace quom {

namespace {

QString ReadText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

QString TitleOf(const QString& html, const QString& fallback) {
    static const QRegularExpression title(
        QStringLiteral("<title>(.*?)</title>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = title.match(html);
    return m.hasMatch() ? PlainText(m.captured(1)) : fallback;
}

}  // namespace

QString PlainText(const QString& html) {
    static const QRegularExpression hidden(
        QStringLiteral("<(head|script|style)\\b.*?</\\1>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString text = html;
    text.remove(hidden);
    text.replace(tag, QStringLiteral(" "));
    const std::pair<const char*, const char*> entities[] = {{"&lt;", "<"},    {"&gt;", ">"},
                                                            {"&quot;", "\""}, {"&#39;", "'"},
                                                            {"&nbsp;", " "},  {"&amp;", "&"}};
    for (const auto& [entity, character] : entities)
        text.replace(QLatin1String(entity), QLatin1String(character));
    return text.simplified();
}

QList<ManualPage> ReadManual(const QString& folder) {
    const QDir dir(folder);
    const QString index = ReadText(dir.filePath(QLatin1String(kManualFirstPage)));
    if (index.isEmpty()) return {};
    QStringList order{QLatin1String(kManualFirstPage)};
    static const QRegularExpression link(QStringLiteral("href=\"([A-Za-z0-9_-]+\\.html)\""));
    for (const QRegularExpressionMatch& m : link.globalMatch(index)) {
        if (!order.contains(m.captured(1)) && dir.exists(m.captured(1))) order << m.captured(1);
    }
    for (const QString& file : dir.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name)) {
        if (!order.contains(file)) order << file;
    }
    QList<ManualPage> pages;
    for (const QString& file : order) {
        const QString html = ReadText(dir.filePath(file));
        pages.append({file, TitleOf(html, file), PlainText(html)});
    }
    return pages;
}

QList<ManualHit> SearchManual(const QList<ManualPage>& manual, const QString& query) {
    const QStringList words = query.simplified().split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty()) return {};
    QList<ManualHit> hits;
    for (const ManualPage& page : manual) {
        const bool all = std::all_of(words.begin(), words.end(), [&](const QString& w) {
            return page.text.contains(w, Qt::CaseInsensitive);
        });
        if (!all) continue;
        const qsizetype at = page.text.indexOf(words.first(), 0, Qt::CaseInsensitive);
        const qsizetype from = std::max<qsizetype>(0, at - 40);
        QString excerpt = page.text.mid(from, 120);
        if (from > 0) excerpt.prepend(QStringLiteral("..."));
        if (from + 120 < page.text.size()) excerpt.append(QStringLiteral("..."));
        hits.append({page.file, page.title, excerpt,
                     static_cast<int>(page.text.count(words.first(), Qt::CaseInsensitive))});
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const ManualHit& a, const ManualHit& b) { return a.count > b.count; });
    return hits;
}

}  // namespace quom
