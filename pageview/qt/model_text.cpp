#include "pageview/qt/model_text.h"

#include <QList>

#include "editor/page/code_page.h"

namespace quom {

QString FromModelText(std::string_view text) {
    QString result;
    result.reserve(static_cast<qsizetype>(text.size()));
    for (const char byte : text)
        result.append(QChar(CodePageCharacter(static_cast<unsigned char>(byte))));
    return result;
}

std::string ToModelText(const QString& text) {
    std::string result;
    result.reserve(static_cast<std::size_t>(text.size()));
    // Code points, not UTF-16 units: a character outside the basic plane is one "?".
    for (const uint c : text.toUcs4()) result.push_back(CodePageByte(c));
    return result;
}

}  // namespace quom
