// The package file on POSIX: signal handlers that remove the temporary file.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "tools/package/package_output.h"

namespace tovo_pack {

namespace {

// Ctrl-C, a closed terminal or a kill while a package is written must not leave its
// hidden temporary file (as large as the package so far) behind: the handler removes it
// and ends the program by the signal as it would have ended. One package is watched at
// a time; the handlers the program had come back when it is done.
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction signalsBefore[std::size(kSignals)];
char pendingTemp[4096];
volatile sig_atomic_t tempPending = 0;

void OnInterrupt(int signal) {
    if (tempPending) ::unlink(pendingTemp);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

bool WatchInterrupts(const std::string& temp) {
    if (tempPending || temp.size() >= sizeof pendingTemp) return false;
    temp.copy(pendingTemp, temp.size());
    pendingTemp[temp.size()] = '\0';
    tempPending = 1;
    struct sigaction action = {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        // A signal the program ignores (nohup) stays ignored.
        if (::sigaction(kSignals[i], nullptr, &signalsBefore[i]) == 0 &&
            signalsBefore[i].sa_handler != SIG_IGN) {
            ::sigaction(kSignals[i], &action, nullptr);
        }
    }
    return true;
}

// Holds the watched signals back while the temporary file is made and the handlers
// are put in place: a signal between the two would end the program by default and
// leave the file behind. A signal held back arrives when the scope ends.
class HeldInterrupts {
  public:
    HeldInterrupts() {
        sigset_t held;
        sigemptyset(&held);
        for (int signal : kSignals) sigaddset(&held, signal);
        ::sigprocmask(SIG_BLOCK, &held, &before_);
    }
    ~HeldInterrupts() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }
    HeldInterrupts(const HeldInterrupts&) = delete;
    HeldInterrupts& operator=(const HeldInterrupts&) = delete;

  private:
    sigset_t before_;
};

}  // namespace

void PackageOutput::StopWatching() {
    if (!watching_) return;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &signalsBefore[i], nullptr);
    tempPending = 0;
    watching_ = false;
}

void PackageOutput::Watch() {
    watching_ = WatchInterrupts(file_.NewFile().string());
}

std::string PackageOutput::Reason(const std::error_code& error) {
    return error ? error.message() : std::strerror(EIO);
}

bool PackageOutput::Open(std::string* error) {
    const HeldInterrupts held;
    const std::error_code opened = file_.Open();
    if (opened) {
        Failed(opened);
        *error = Error();
        return false;
    }
    Watch();
    return true;
}

}  // namespace tovo_pack
