// What a user does with the action choosers, and a private folder for the event
// editor's scratch file, for the action tests.
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace quom_test {

// Picks the entry as QComboBox does when the user chooses it from the list: the entry
// becomes current and activated() is sent, also for the entry already current. (The
// list's popup ignores clicks for a moment after it opens, which makes clicking it
// from a test slow and unreliable.)
inline void ChooseEntry(QComboBox* combo, const QString& entry) {
    const int index = combo->findText(entry, Qt::MatchExactly);
    if (index < 0) qFatal("no entry %s", qPrintable(entry));
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// Turns the mouse wheel over the middle of widget by notches: positive away from the
// user (up), negative towards the user (down), one event per notch.
inline void TurnWheel(QWidget* widget, int notches) {
    const QPoint middle = widget->rect().center();
    for (int i = 0; i < (notches < 0 ? -notches : notches); ++i) {
        QWheelEvent wheel(middle, widget->mapToGlobal(middle), QPoint(),
                          QPoint(0, notches < 0 ? -120 : 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget, &wheel);
    }
}

// Points XDG_RUNTIME_DIR at a fresh folder of the user's own (QTemporaryDir makes it
// with mode 0700), where the event editor then keeps temp.event.
class RuntimeFolder {
  public:
    RuntimeFolder() { qputenv("XDG_RUNTIME_DIR", folder_.path().toLocal8Bit()); }
    ~RuntimeFolder() { qunsetenv("XDG_RUNTIME_DIR"); }
    QString ScratchFile() const {
        return QDir(folder_.path()).filePath(QStringLiteral("temp.event"));
    }

  private:
    QTemporaryDir folder_;
};

}  // namespace quom_test
