#include "editor/shell/qt/page_line_validator.h"

#include "editor/page/line_reader.h"
#include "pageview/qt/model_text.h"

namespace quom {

QString PageLineText(const QString& text) {
    QString one_line;
    one_line.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
        one_line.append(BreaksPageLine(c.unicode()) ? QChar(u' ') : c);
    }
    return FromModelText(ToModelText(one_line));
}

QValidator::State PageLineValidator::validate(QString& input, int& position) const {
    // The cursor keeps its place after the same characters: a CR LF pair and a
    // character outside the basic plane each become one character.
    const QString before_cursor = PageLineText(input.left(position));
    input = PageLineText(input);
    position = static_cast<int>(before_cursor.size());
    return Acceptable;
}

}  // namespace quom
