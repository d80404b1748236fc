/*
 * Turns SIGTERM, SIGHUP and SIGINT into an ordinary quit of the event loop, and chains a last
 * action onto Qt's fatal messages. The handler only writes a byte into a non-blocking pipe; a
 * QSocketNotifier on the read end drains it in the event loop and calls QCoreApplication::quit
 * there.
 */
#include "player/qt/ending_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QtGlobal>

namespace quom {

namespace {

// The handler only writes a byte; the event loop reads it and quits.
int signalled[2] = {-1, -1};

void OnEndingSignal(int) {
    const char byte = 1;
    // The write never blocks; if the pipe is full the byte is dropped, but the bytes already
    // waiting still wake the notifier.
    [[maybe_unused]] const ssize_t written = ::write(signalled[1], &byte, 1);
}

QtMessageHandler previous_handler = nullptr;
void (*fatal_last_words)() = nullptr;

void OnMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (previous_handler != nullptr) previous_handler(type, context, text);
    if (type == QtFatalMsg && fatal_last_words != nullptr) {
        void (*last_words)() = fatal_last_words;
        fatal_last_words = nullptr;  // once, whatever it says itself
        last_words();
    }
}

}  // namespace

void QuitOnEndingSignals() {
    // A second call returns at once; if the pipe cannot be made, no handler is installed.
    if (signalled[0] >= 0 || ::pipe2(signalled, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier =
        new QSocketNotifier(signalled[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char bytes[16];
        // Draining every waiting byte stops the notifier from firing again for signals already
        // handled.
        while (::read(signalled[0], bytes, sizeof bytes) > 0) {
        }
        QCoreApplication::quit();
    });
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        struct sigaction before = {};
        if (::sigaction(signal, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
        struct sigaction action = {};
        action.sa_handler = OnEndingSignal;
        sigemptyset(&action.sa_mask);
        // SA_RESTART lets system calls interrupted by the signal resume rather than fail.
        action.sa_flags = SA_RESTART;
        ::sigaction(signal, &action, nullptr);
    }
}

void OnFatalMessage(void (*last_words)()) {
    fatal_last_words = last_words;
    // Installing only once keeps previous_handler as the handler that was there before, so
    // OnMessage never passes messages on to itself.
    if (previous_handler == nullptr) previous_handler = qInstallMessageHandler(OnMessage);
}

}  // namespace quom
