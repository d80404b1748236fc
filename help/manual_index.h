// The kit's manual: HTML files in one folder, their order taken from the links of its
// first page, and a plain search over their text.
#pragma once

#include <QList>
#include <QString>

namespace quom {

inline constexpr const char* kManualFirstPage = "index.html";

struct ManualPage {
    QString file;   // the file name in the manual's folder
    QString title;  // its <title>
    QString text;   // its text without tags, for searching
};

// index.html and then every page it links to, in link order, each once; pages of the
// folder it does not link come last, by name. Empty when the folder has no index.html.
QList<ManualPage> ReadManual(const QString& folder);

struct ManualHit {
    QString file;
    QString title;
    QString excerpt;  // the text around the first place the words are found
    int count = 0;    // how often the first word occurs
};

// The pages holding every word of query (case does not count), the one with the most
// occurrences of the first word first.
QList<ManualHit> SearchManual(const QList<ManualPage>& manual, const QString& query);

// The text of an HTML page: tags left out, the common entities read, blanks folded.
QString PlainText(const QString& html);

}  // namespace quom
