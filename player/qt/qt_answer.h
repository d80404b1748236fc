// The core's answers from the Qt front end's texts.
#pragma once

#include <QString>

#include "player/core/answer.h"

namespace quom {

inline Answer FailedAnswer(const QString& why) {
    return Answer::Error(why.toStdString());
}

inline Answer UnavailableAnswer(const QString& why) {
    return Answer::NotHere(why.toStdString());
}

}  // namespace quom
