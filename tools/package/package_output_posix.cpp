// The package file on POSIX: mkostemp, pwrite, rename, and signal handlers that
// remove the temporary file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "package_output.h"

namespace tovo_pack {

namespace fs = std::filesystem;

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

void StopWatching() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &signalsBefore[i], nullptr);
    tempPending = 0;
}

}  // namespace

PackageOutput::~PackageOutput() {
    if (file_ >= 0) ::close(static_cast<int>(file_));
    if (!temp_.empty()) ::unlink(temp_.c_str());
    if (watching_) StopWatching();
}

bool PackageOutput::Failed(int err) {
    if (error_ == 0) error_ = err != 0 ? err : EIO;
    return false;
}

std::string PackageOutput::Error() const {
    return "cannot write " + target_.string() + ": " + std::strerror(error_ != 0 ? error_ : EIO);
}

bool PackageOutput::Open(std::string* error) {
    struct stat st;
    if (::stat(target_.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            *error = "cannot write " + target_.string() + ": it is no plain file";
            return false;
        }
        if (::access(target_.c_str(), W_OK) != 0) {
            Failed(errno);
            *error = Error();
            return false;
        }
    }
    const fs::path folder = target_.parent_path();
    std::string temp = ((folder.empty() ? fs::path(".") : folder) /
                        ("." + target_.filename().string() + ".XXXXXX"))
                           .string();
    const HeldInterrupts held;
    file_ = ::mkostemp(temp.data(), O_CLOEXEC);
    if (file_ < 0) {
        Failed(errno);
        *error = Error();
        return false;
    }
    temp_ = temp;
    watching_ = WatchInterrupts(temp);
    return true;
}

bool PackageOutput::Append(const void* data, std::size_t size) {
    if (!Patch(position_, data, size)) return false;
    position_ += size;
    return true;
}

bool PackageOutput::Patch(std::uint64_t position, const void* data, std::size_t size) {
    if (error_ != 0 || file_ < 0) return Failed(EBADF);
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::pwrite(static_cast<int>(file_), p, size, static_cast<off_t>(position));
        if (n < 0 && errno == EINTR) continue;
        // A write that stops short without an error is a full disk or a size limit.
        if (n <= 0) return Failed(n < 0 ? errno : ENOSPC);
        p += n;
        position += static_cast<std::uint64_t>(n);
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool PackageOutput::Commit(bool runnable, std::string* error) {
    // mkstemp made the file private; give it the mode a new or the replaced file has.
    struct stat old;
    mode_t mode;
    if (::stat(target_.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (runnable) mode |= (mode & 0444) >> 2;
    if (temp_.empty()) Failed(EBADF);
    const int fd = static_cast<int>(file_);
    if (error_ == 0 && fd >= 0 && ::fchmod(fd, mode) != 0) Failed(errno);
    if (error_ == 0 && fd >= 0 && ::fsync(fd) != 0) Failed(errno);
    if (fd >= 0 && ::close(fd) != 0) Failed(errno);
    file_ = -1;
    if (error_ == 0 && ::rename(temp_.c_str(), target_.c_str()) != 0) Failed(errno);
    if (error_ != 0) {
        *error = Error();
        return false;
    }
    temp_.clear();
    if (watching_) StopWatching();
    watching_ = false;
    return true;
}

}  // namespace tovo_pack
