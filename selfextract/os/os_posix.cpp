// POSIX back end of the operating-system boundary: the system calls. The registry's
// stand-in and the main dialog's table are in files of their own (registry_posix.cpp,
// memory_dialog_posix.cpp).
//
// The stub imports each C library function it calls, at some 64 bytes of its fixed size
// apiece (a symbol, its name, a relocation and a table slot), so the plain calls that
// have a *at form are made through it: open, stat, lstat, fstat and mkdir as openat,
// fstatat (AT_SYMLINK_NOFOLLOW for lstat, an empty path with AT_EMPTY_PATH for fstat)
// and mkdirat from AT_FDCWD, rmdir as unlinkat with AT_REMOVEDIR; the same system calls.
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "selfextract/os/os.h"
#include "selfextract/os/os_posix.h"
#include "selfextract/os/trusted_owner.h"

namespace os {

// ---- Files -----------------------------------------------------------------------

FileHandle OpenForReading(const char* path) {
    int fd = ::openat(AT_FDCWD, path, O_RDONLY | O_CLOEXEC);
    return fd < 0 ? kNoFile : fd;
}

FileHandle CreateForWriting(const char* path) {
    int fd = ::openat(AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    return fd < 0 ? kNoFile : fd;
}

std::int32_t ReadFile(FileHandle file, void* buffer, std::uint32_t size) {
    std::uint8_t* out = static_cast<std::uint8_t*>(buffer);
    std::uint32_t done = 0;
    while (done < size) {
        ssize_t n = ::read(static_cast<int>(file), out + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return done > 0 ? static_cast<std::int32_t>(done) : -1;
        if (n == 0) break;
        done += static_cast<std::uint32_t>(n);
    }
    return static_cast<std::int32_t>(done);
}

namespace {

// The entry file CreateUniqueFileIn made last, until its first bytes are written.
int unseenFile = -1;

// A program comes out of a zip archive without its permission bits (the local headers
// carry none, and archives made on Windows none at all), so a package's programs (the
// player, an editor and its tools beside it) could not run. An entry file whose first
// bytes (the first write of an entry holds at least four of them unless the whole file
// is shorter) are an ELF header, a program of this system, is made runnable by whoever
// may read it, as unzip does for programs. Done on the open file, as it is written:
// reopening each file to look would cost an entry four more system calls.
void MakeRunnableIfElf(int fd, const void* first, std::uint32_t size) {
    static const char kElfMagic[4] = {0x7F, 'E', 'L', 'F'};
    struct stat st;
    if (size < sizeof kElfMagic || std::memcmp(first, kElfMagic, sizeof kElfMagic) != 0 ||
        ::fstatat(fd, "", &st, AT_EMPTY_PATH) != 0)
        return;
    const mode_t mode = st.st_mode & 0777;
    ::fchmod(fd, mode | ((mode & 0444) >> 2));
}

}  // namespace

bool WriteFile(FileHandle file, const void* buffer, std::uint32_t size) {
    if (static_cast<int>(file) == unseenFile) {
        unseenFile = -1;
        MakeRunnableIfElf(static_cast<int>(file), buffer, size);
    }
    const std::uint8_t* in = static_cast<const std::uint8_t*>(buffer);
    std::uint32_t done = 0;
    while (done < size) {
        ssize_t n = ::write(static_cast<int>(file), in + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::uint32_t>(n);
    }
    return true;
}

std::uint64_t SeekFile(FileHandle file, std::int64_t offset, SeekOrigin origin) {
    int whence = origin == SeekOrigin::Begin     ? SEEK_SET
                 : origin == SeekOrigin::Current ? SEEK_CUR
                                                 : SEEK_END;
    off_t pos = ::lseek(static_cast<int>(file), offset, whence);
    return pos < 0 ? kBadPosition : static_cast<std::uint64_t>(pos);
}

std::uint64_t FileSize(FileHandle file) {
    struct stat st;
    if (::fstatat(static_cast<int>(file), "", &st, AT_EMPTY_PATH) != 0) return kBadPosition;
    return static_cast<std::uint64_t>(st.st_size);
}

std::uint64_t SizeWithoutSignature(FileHandle file, std::uint32_t* padding) {
    *padding = 0;
    return FileSize(file);
}

bool CloseFile(FileHandle file) {
    // On Linux an interrupted close has closed the file all the same.
    return file == kNoFile || ::close(static_cast<int>(file)) == 0 || errno == EINTR;
}

namespace {

struct PostedJob {
    void (*run)(void*);
    void* job;
};

// The jobs go to the job thread through one pipe, a PostedJob each (fewer bytes than
// PIPE_BUF: written and read whole), and come back done through another, a byte each.
// The pipes are closed on exec, so a started program inherits neither.
int jobPipe[2], donePipe[2];

// Reads or writes all size bytes on a pipe, through interruptions. False on failure.
bool Transfer(bool write, int fd, void* buffer, std::size_t size) {
    ssize_t n;
    do {
        n = write ? ::write(fd, buffer, size) : ::read(fd, buffer, size);
    } while (n < 0 && errno == EINTR);
    return n == static_cast<ssize_t>(size);
}

void* RunJobs(void*) {
    PostedJob posted;
    while (Transfer(false, jobPipe[0], &posted, sizeof posted)) {
        posted.run(posted.job);
        char done = 0;
        Transfer(true, donePipe[1], &done, 1);
    }
    return nullptr;
}

// Started with the first job; 1 once running, -1 when it could not be.
int jobThread = 0;

}  // namespace

void RunJob(void (*run)(void*), void* job) {
    if (jobThread == 0) {
        pthread_t thread;
        jobThread = ::pipe2(jobPipe, O_CLOEXEC) == 0 && ::pipe2(donePipe, O_CLOEXEC) == 0 &&
                            ::pthread_create(&thread, nullptr, RunJobs, nullptr) == 0
                        ? 1
                        : -1;
    }
    PostedJob posted{run, job};
    if (jobThread > 0 && Transfer(true, jobPipe[1], &posted, sizeof posted)) return;
    run(job);
    char done = 0;
    if (jobThread > 0) Transfer(true, donePipe[1], &done, 1);
}

void WaitForJob() {
    char done;
    if (jobThread > 0) Transfer(false, donePipe[0], &done, 1);
}

}  // namespace os

// ---- Folders, names, times, programs and questions ----------------------------------

#include <dirent.h>
#include <signal.h>
#include <strings.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// The command-line splitting rule is shared with the other back end's callers; it is
// plain text work, so it lives with the stub's text routines.
#include "selfextract/SFXmisc.h"

namespace os {

bool CopyOut(char* buffer, std::uint32_t size, const char* text) {
    const std::size_t length = std::strlen(text);
    if (length + 1 > size) return false;
    std::memcpy(buffer, text, length + 1);
    return true;
}

bool OwnProgramPath(char* buffer, std::uint32_t size) {
    if (size == 0) return false;
    ssize_t n = ::readlink("/proc/self/exe", buffer, size - 1);
    if (n <= 0 || static_cast<std::uint32_t>(n) >= size - 1) return false;
    buffer[n] = '\0';
    return true;
}

bool ObjectExists(const char* path) {
    struct stat st;
    return ::fstatat(AT_FDCWD, path, &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool FolderExists(const char* path) {
    struct stat st;
    return ::fstatat(AT_FDCWD, path, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

bool IsSymbolicLink(const char* path) {
    struct stat st;
    return ::fstatat(AT_FDCWD, path, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

bool CreateFolder(const char* path) {
    return ::mkdirat(AT_FDCWD, path, 0777) == 0;
}

FileHandle CreateUniqueFile(const char* folder, char* path, std::uint32_t size) {
    static const char kPattern[] = ".tovo-XXXXXX";
    if (std::strlen(folder) + sizeof kPattern > size) return kNoFile;
    std::strcpy(path, folder);
    std::strcat(path, kPattern);
    int fd = ::mkostemp(path, O_CLOEXEC);
    if (fd < 0) return kNoFile;
    // mkostemp makes the file private; an extracted file gets the usual permissions.
    static const mode_t mask = [] {
        mode_t m = ::umask(0);
        ::umask(m);
        return m;
    }();
    ::fchmod(fd, 0666 & ~mask);
    return fd;
}

bool MoveIntoPlace(const char* source, const char* target) {
    return ::rename(source, target) == 0;
}

bool RemoveFile(const char* path) {
    return ::unlink(path) == 0;
}

// ---- An interrupted run ---------------------------------------------------------------
//
// Ctrl-C, a closed terminal or a kill must not leave the terminal without echo (while
// the password is read) or a hidden temporary file behind (while an entry is written):
// the handler undoes both, then ends the process by the signal as it would have ended.

namespace {

// The folder made for this run inside the shared temporary folder; empty before.
char privateTemp[261];  // 260 characters and a NUL, as every path of the stub

volatile sig_atomic_t echoOff = 0;
struct termios savedTerminal;
volatile sig_atomic_t tempPending = 0;
int tempFolder = -1;
char tempName[16];
// While a temporary file is created and noted, a signal waits: one that came between
// the file's creation and its name being noted would leave the file behind.
volatile sig_atomic_t creatingTemp = 0;
volatile sig_atomic_t signalWaiting = 0;

// Removes name from folder, and when it is a folder on device (0: wherever it is),
// everything in it first: links as links, never what they lead to; a file system
// mounted inside stays, and with it the folders above it. Only calls that are safe in
// a signal handler.
void RemoveIn(int folder, const char* name, dev_t device) {
    if (::unlinkat(folder, name, 0) == 0) return;
    const int below = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    struct stat st;
    if (::fstatat(below, "", &st, AT_EMPTY_PATH) == 0 && (device == 0 || st.st_dev == device)) {
        char listing[1024];
        for (ssize_t n; (n = ::getdents64(below, listing, sizeof listing)) > 0;) {
            for (char* at = listing; at < listing + n;) {
                const dirent64* entry = reinterpret_cast<const dirent64*>(at);
                at += entry->d_reclen;
                const char* child = entry->d_name;
                // Not "." or "..".
                if (child[0] != '.' || child[1 + (child[1] == '.')] != '\0')
                    RemoveIn(below, child, st.st_dev);
            }
        }
    }
    ::close(below);
    ::unlinkat(folder, name, AT_REMOVEDIR);
}

void OnInterrupt(int signal) {
    if (creatingTemp) {
        signalWaiting = signal;
        return;
    }
    if (echoOff) ::tcsetattr(0, TCSANOW, &savedTerminal);
    if (tempPending) ::unlinkat(tempFolder, tempName, 0);
    RemoveTempFolder();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void WatchInterrupts() {
    static bool watching = false;
    if (watching) return;
    watching = true;
    static const int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
    for (int signal : kSignals) {
        struct sigaction action = {};
        struct sigaction before;
        action.sa_handler = OnInterrupt;
        sigemptyset(&action.sa_mask);
        // A signal the caller ignores (nohup) stays ignored.
        if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) {
            ::sigaction(signal, &action, nullptr);
        }
    }
}

void ForgetTemp(FolderHandle folder, const char* name) {
    if (tempFolder == folder && std::strcmp(tempName, name) == 0) tempPending = 0;
}

}  // namespace

FolderHandle OpenFolder(const char* path) {
    const int fd = ::openat(AT_FDCWD, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd < 0 ? kNoFolder : fd;
}

bool IsOwnFolder(FolderHandle folder, const char* path) {
    struct stat opened, named;
    const uid_t user = ::geteuid();
    if (::fstatat(static_cast<int>(folder), "", &opened, AT_EMPTY_PATH) != 0 ||
        ::fstatat(AT_FDCWD, path, &named, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    // A link must be the user's (or root's), and lead to the folder that was opened.
    if (S_ISLNK(named.st_mode) &&
        (!IsTrustedOwner(named.st_uid, user) || ::fstatat(AT_FDCWD, path, &named, 0) != 0)) {
        return false;
    }
    return IsTrustedOwner(opened.st_uid, user) && named.st_dev == opened.st_dev &&
           named.st_ino == opened.st_ino;
}

FolderHandle OpenFolderIn(FolderHandle folder, const char* name, bool create) {
    const int parent = static_cast<int>(folder);
    constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::openat(parent, name, kFlags);
    if (fd < 0 && errno == ENOENT && create && ::mkdirat(parent, name, 0777) == 0) {
        fd = ::openat(parent, name, kFlags);
    }
    return fd < 0 ? kNoFolder : fd;
}

void CloseFolder(FolderHandle folder) {
    if (folder != kNoFolder) ::close(static_cast<int>(folder));
}

ObjectKind KindIn(FolderHandle folder, const char* name) {
    struct stat st;
    if (::fstatat(static_cast<int>(folder), name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return ObjectKind::None;
    }
    if (S_ISLNK(st.st_mode)) return ObjectKind::Link;
    return S_ISDIR(st.st_mode) ? ObjectKind::Folder : ObjectKind::File;
}

FileHandle CreateUniqueFileIn(FolderHandle folder, char* name, std::uint32_t size) {
    static const char kPrefix[] = ".tovo-";
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    if (size < sizeof kPrefix + 6) return kNoFile;
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    static std::uint64_t seed =
        static_cast<std::uint64_t>(now.tv_nsec) ^ static_cast<std::uint64_t>(::getpid()) << 32;
    for (int attempt = 0; attempt < 100; ++attempt) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        std::memcpy(name, kPrefix, sizeof kPrefix - 1);
        std::uint64_t bits = seed >> 16;
        for (int i = 0; i < 6; ++i, bits /= 62) name[sizeof kPrefix - 1 + i] = kDigits[bits % 62];
        name[sizeof kPrefix - 1 + 6] = '\0';
        // Exclusive creation never opens or replaces what is there, link or file; the
        // umask gives the file the usual permissions.
        WatchInterrupts();
        creatingTemp = 1;
        const int fd = ::openat(static_cast<int>(folder), name,
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        const int error = errno;
        if (fd >= 0) {
            tempFolder = static_cast<int>(folder);
            CopyText(tempName, name, sizeof tempName);
            tempPending = 1;
            unseenFile = fd;
        }
        creatingTemp = 0;
        if (signalWaiting) OnInterrupt(signalWaiting);
        if (fd >= 0) return fd;
        if (error != EEXIST) break;
    }
    name[0] = '\0';
    return kNoFile;
}

bool MoveIntoPlaceIn(FolderHandle folder, const char* source, const char* target) {
    const int fd = static_cast<int>(folder);
    const bool moved = ::renameat(fd, source, fd, target) == 0;
    if (moved) ForgetTemp(folder, source);
    return moved;
}

bool RemoveFileIn(FolderHandle folder, const char* name) {
    ForgetTemp(folder, name);
    return ::unlinkat(static_cast<int>(folder), name, 0) == 0;
}

// The local time's offset comes from localtime_r: mktime would look at the time zone
// file again for each entry (a stat of /etc/localtime per file).
bool SetLastWriteTime(FileHandle file, const LocalTime& time) {
    struct tm local = {};
    local.tm_year = time.year - 1900;
    local.tm_mon = time.month - 1;
    local.tm_mday = time.day;
    local.tm_hour = time.hour;
    local.tm_min = time.minute;
    local.tm_sec = time.second;
    const time_t asUtc = ::timegm(&local);
    if (asUtc == static_cast<time_t>(-1)) return false;
    // The offset at the time taken as UTC, then at the time that gives: the second look
    // settles a time near a change of daylight saving time.
    time_t when = asUtc;
    for (int pass = 0; pass < 2; ++pass) {
        if (::localtime_r(&when, &local) == nullptr) return false;
        when = asUtc - local.tm_gmtoff;
    }
    struct timespec times[2] = {{0, UTIME_OMIT}, {when, 0}};
    return ::futimens(static_cast<int>(file), times) == 0;
}

bool CurrentFolder(char* buffer, std::uint32_t size) {
    return size > 0 && ::getcwd(buffer, size) != nullptr;
}

bool SetCurrentFolder(const char* path) {
    return ::chdir(path) == 0;
}

namespace {

void RemovePrivateTempWhenEmpty() {
    // Fails, and keeps it, when anything was put in it.
    ::unlinkat(AT_FDCWD, privateTemp, AT_REMOVEDIR);
}

}  // namespace

void RemoveTempFolder() {
    RemoveIn(AT_FDCWD, privateTemp, 0);
}

bool TempFolder(char* buffer, std::uint32_t size) {
    if (privateTemp[0] == '\0') {
        const char* dir = std::getenv("TMPDIR");
        if (dir == nullptr || dir[0] == '\0') dir = "/tmp";
        char folder[sizeof privateTemp];
        CopyText(buffer, dir, size);
        if (!CopyOut(folder, sizeof folder, dir)) return false;
        if (!EndsWith(folder, '/') && !AppendText(folder, "/", sizeof folder)) return false;
        if (!AppendText(folder, "tovo-XXXXXX", sizeof folder) || ::mkdtemp(folder) == nullptr) {
            return false;
        }
        AppendText(folder, "/", sizeof folder);
        CopyText(privateTemp, folder, sizeof privateTemp);
        std::atexit(RemovePrivateTempWhenEmpty);
        WatchInterrupts();
    }
    return CopyOut(buffer, size, privateTemp);
}

bool SystemFolder(char*, std::uint32_t) {
    return false;
}

bool WindowsFolder(char*, std::uint32_t) {
    return false;
}

bool ShortPath(char*, std::uint32_t) {
    return true;
}

// ---- Programs ------------------------------------------------------------------------

int PlatformFamily() {
    return 0;
}

namespace {

// Starts argv[0] (searched on PATH when it holds no "/") in folder without waiting for
// it. A close-on-exec pipe tells whether the exec itself succeeded.
bool Spawn(char* const argv[], const char* folder) {
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return false;
    pid_t child = ::fork();
    if (child < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (child == 0) {
        int error = 0;
        // A program named by a relative path (the command "><run.exe" of a package whose
        // folder is relative gives "folder/run.exe") is named from the stub's current
        // folder, so it is found from there and not from the folder changed to.
        char whole[4096];
        const char* program = argv[0];
        const std::size_t length = std::strlen(program);
        if (program[0] != '/' && std::strchr(program, '/') != nullptr &&
            ::getcwd(whole, sizeof whole - length - 1) != nullptr) {
            AppendText(whole, "/", sizeof whole);
            AppendText(whole, program, sizeof whole);
            program = whole;
        }
        // A name holding a "/" is not looked for on the search path.
        if (folder != nullptr && folder[0] != '\0' && ::chdir(folder) != 0) {
            error = errno;
        } else {
            ::execvp(program, argv);
            error = errno;
        }
        ssize_t ignored = ::write(report[1], &error, sizeof error);
        (void)ignored;
        ::_exit(127);
    }
    ::close(report[1]);
    int error = 0;
    ssize_t n;
    do {
        n = ::read(report[0], &error, sizeof error);
    } while (n < 0 && errno == EINTR);
    ::close(report[0]);
    if (n > 0) {
        ::waitpid(child, nullptr, 0);
        return false;
    }
    // The folder of the run is the command's from here on (the kit's player removes it);
    // one the run did not extract into (--target) goes now, as it is empty.
    ::unlinkat(AT_FDCWD, privateTemp, AT_REMOVEDIR);
    privateTemp[0] = '\0';
    return true;
}

bool IsExecutableFile(const char* path) {
    struct stat st;
    return ::fstatat(AT_FDCWD, path, &st, 0) == 0 && S_ISREG(st.st_mode) &&
           ::access(path, X_OK) == 0;
}

}  // namespace

bool OpenProgram(const char* program, const char* parameters, const char* folder) {
    // A named file that cannot run by itself is handed to the desktop's opener. The
    // package's own programs were made runnable as they were extracted.
    if (std::strchr(program, '/') != nullptr && ObjectExists(program) &&
        !IsExecutableFile(program)) {
        char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(program), nullptr};
        return Spawn(argv, folder);
    }
    char storage[2048];
    char* argv[64];
    argv[0] = const_cast<char*>(program);
    SplitCommandWords(parameters, storage, sizeof storage, argv + 1, 63, folder);
    return Spawn(argv, folder);
}

bool RunCommandLine(const char* commandLine) {
    char storage[2048];
    char* argv[64];
    if (SplitCommandWords(commandLine, storage, sizeof storage, argv, 64) == 0) return false;
    return Spawn(argv, nullptr);
}

// ---- Messages and questions: standard error and standard input ------------------------

namespace {

bool progressShown = false;

void ClearProgressLine() {
    if (!progressShown) return;
    std::fputs("\r\033[K", stderr);
    progressShown = false;
}

// Reads one line of standard input without its line end. False at the end of input.
bool ReadAnswer(char* buffer, std::uint32_t size) {
    std::fflush(stderr);
    if (std::fgets(buffer, static_cast<int>(size), stdin) == nullptr) {
        std::fputc('\n', stderr);  // end the prompt's line
        return false;
    }
    std::size_t n = std::strcspn(buffer, "\r\n");
    if (buffer[n] == '\0') {  // longer than the buffer: drop the rest of the line
        int c;
        while ((c = std::getchar()) != EOF && c != '\n') {
        }
    }
    buffer[n] = '\0';
    return true;
}

// True when answer is one of words, which are separated by "|", without regard to case.
// (One text rather than a table of pointers: each pointer would cost the stub a
// relocation.)
bool IsAnyOf(const char* answer, const char* words) {
    const std::size_t length = std::strlen(answer);
    for (;;) {
        const std::size_t n = std::strcspn(words, "|");
        if (n == length && ::strncasecmp(answer, words, n) == 0) return true;
        if (words[n] == '\0') return false;
        words += n + 1;
    }
}

}  // namespace

int ShowMessage(const char* text, const char* title, unsigned type) {
    ClearProgressLine();
    const unsigned buttons = type & 0x0F;
    if (buttons != kMbOkCancel && buttons != kMbYesNo) {
        std::fprintf(stderr, "%s: %s\n", title, text);
        return kIdOk;
    }
    const bool okCancel = buttons == kMbOkCancel;
    std::fprintf(stderr, "%s: %s %s ", title, text, okCancel ? "[OK/Cancel]" : "[Yes/No]");
    // An empty line takes the default button, the first one.
    char answer[64];
    const bool agreed =
        ReadAnswer(answer, sizeof answer) && IsAnyOf(answer, okCancel ? "|o|ok|y|yes" : "|y|yes");
    if (okCancel) return agreed ? kIdOk : kIdCancel;
    return agreed ? kIdYes : kIdNo;
}

void WriteLine(const char* text) {
    ClearProgressLine();
    std::puts(text);
}

int ShowMessageAndWait(const char* text, const char* title, unsigned type) {
    const unsigned buttons = type & 0x0F;
    if (buttons == kMbOkCancel || buttons == kMbYesNo || !::isatty(0)) {
        return ShowMessage(text, title, type);
    }
    ClearProgressLine();
    std::fprintf(stderr, "%s: %s [Enter] ", title, text);
    char answer[64];
    ReadAnswer(answer, sizeof answer);
    return kIdOk;
}

std::uint32_t AskPassword(char* buffer, std::uint32_t size) {
    ClearProgressLine();
    std::fputs("Enter password...: ", stderr);
    const bool terminal = ::isatty(0) && ::tcgetattr(0, &savedTerminal) == 0;
    if (terminal) {
        WatchInterrupts();
        struct termios quiet = savedTerminal;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        echoOff = 1;
        ::tcsetattr(0, TCSAFLUSH, &quiet);
    }
    const bool got = ReadAnswer(buffer, size);
    if (terminal) {
        ::tcsetattr(0, TCSAFLUSH, &savedTerminal);
        echoOff = 0;
        std::fputc('\n', stderr);
    }
    if (!got) buffer[0] = '\0';
    return static_cast<std::uint32_t>(std::strlen(buffer));
}

bool AskOverwrite(const char* text, bool* dontAskAgain) {
    ClearProgressLine();
    std::fprintf(stderr, "Confirm overwrite of...: %s [y]es, [n]o, [A]ll, [N]one: ", text);
    char answer[64];
    *dontAskAgain = false;
    if (!ReadAnswer(answer, sizeof answer)) return false;
    // Single letters as unzip asks: upper-case A and N hold for the later files too.
    if (std::strcmp(answer, "A") == 0 || ::strcasecmp(answer, "all") == 0) {
        *dontAskAgain = true;
        return true;
    }
    if (std::strcmp(answer, "N") == 0 || ::strcasecmp(answer, "none") == 0) {
        *dontAskAgain = true;
        return false;
    }
    return IsAnyOf(answer, "|y|yes");
}

void HandlePendingMessage() {}

namespace {

double Seconds() {
    struct timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

}  // namespace

void ShowProgress(std::uint32_t entries, std::uint64_t bytes) {
    static double started = -1, lastShown = 0;
    static const bool terminal = ::isatty(2);
    if (!terminal) return;
    const double now = Seconds();
    if (started < 0) started = now;
    // Only an extraction that takes a while gets a progress line.
    if (now - started < 1.0 || now - lastShown < 0.2) return;
    lastShown = now;
    std::fprintf(stderr, "\r\033[K%u entries, %llu bytes", entries,
                 static_cast<unsigned long long>(bytes));
    progressShown = true;
}

void EndProgress() {
    ClearProgressLine();
}

}  // namespace os
