// Edit boxes that hold a page text: the text is one line of the page file, in its
// 8-bit code page, so the box shows exactly what the page will hold.
#pragma once

#include <QValidator>

namespace quom {

// The text as one page line can hold it: a line break (CR LF, CR or LF) or the
// end-of-file mark becomes one blank, since the page reader would end the line or
// the file there; a character the code page lacks becomes "?".
QString PageLineText(const QString& text);

// Rewrites whatever reaches the box, typed, pasted or set, through PageLineText.
class PageLineValidator final : public QValidator {
    Q_OBJECT
  public:
    explicit PageLineValidator(QObject* parent) : QValidator(parent) {}
    State validate(QString& input, int& position) const override;
};

}  // namespace quom
