// POSIX: osslsigncode signs, a program made for signing Windows programs elsewhere
// (Debian package osslsigncode). The password goes to it through a pipe, never on a
// command line, where every user of the computer could read it.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/package_signing.h"
#include "compiler/system_places.h"

extern char** environ;

namespace quom {

namespace fs = std::filesystem;

namespace {

fs::path SigningTool() {
    for (const fs::path& folder : SearchPathFolders()) {
        const fs::path tool = folder / kSigningPackage;
        if (::access(tool.c_str(), X_OK) == 0) return tool;
    }
    return {};
}

// Runs tool with args, input on its standard input; its standard output and error
// into output. The exit status, or -1 (errno set) when it could not be started.
int Run(const fs::path& tool, const std::vector<std::string>& args, const std::string& input,
        std::string* output) {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0) return -1;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return -1;
    }
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    ::posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    ::posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    std::vector<char*> argv{const_cast<char*>(tool.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    // A password is far smaller than a pipe holds: written whole before reading.
    // A tool that ends without reading it must not end comp.exe by SIGPIPE.
    if (spawned == 0 && !input.empty()) {
        struct sigaction ignore = {};
        struct sigaction before = {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGPIPE, &ignore, &before);
        [[maybe_unused]] const ssize_t n = ::write(in[1], input.data(), input.size());
        ::sigaction(SIGPIPE, &before, nullptr);
    }
    ::close(in[1]);
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0)
            output->append(buffer, static_cast<std::size_t>(n));
        else if (errno != EINTR)
            break;
    }
    ::close(out[0]);
    if (spawned != 0) {
        errno = spawned;  // posix_spawn returns its error instead of setting errno
        return -1;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Ended by a signal: counted as shells count it.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

std::string SigningProblem(const SigningOptions& options) {
    if (SigningTool().empty())
        return std::string("signing needs osslsigncode, which is not installed (Debian package ") +
               kSigningPackage + ")";
    return SigningFilesProblem(options);
}

bool SignWindowsProgram(const fs::path& unsigned_file, const fs::path& signed_file,
                        const SigningOptions& options, std::string* error) {
    const fs::path tool = SigningTool();
    if (const std::string problem = SigningProblem(options); !problem.empty()) {
        *error = problem;
        return false;
    }
    std::vector<std::string> args{"sign"};
    if (IsPemFile(options.certificate)) {
        args.insert(args.end(), {"-certs", options.certificate.string(), "-key",
                                 SigningKeyFile(options).string()});
    } else {
        args.insert(args.end(), {"-pkcs12", options.certificate.string()});
    }
    if (SigningNeedsPassword(options)) args.insert(args.end(), {"-readpass", "/dev/stdin"});
    args.insert(args.end(),
                {"-h", "sha256", "-in", unsigned_file.string(), "-out", signed_file.string()});
    std::string said;
    const int status = Run(tool, args, options.password, &said);
    if (status == 0) return true;
    while (!said.empty() && (said.back() == '\n' || said.back() == ' ')) said.pop_back();
    *error = status < 0 ? "osslsigncode could not be started: " + std::string(std::strerror(errno))
                        : "osslsigncode could not sign the package:\n" + said;
    return false;
}

bool AskPasswordOnTerminal(const std::string& prompt, std::string* password) {
    const int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (tty < 0) return false;
    termios before{};
    const bool quiet = ::tcgetattr(tty, &before) == 0;
    if (quiet) {
        termios without_echo = before;
        without_echo.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(tty, TCSAFLUSH, &without_echo);
    }
    [[maybe_unused]] ssize_t n = ::write(tty, prompt.data(), prompt.size());
    password->clear();
    char c;
    while ((n = ::read(tty, &c, 1)) > 0 && c != '\n') password->push_back(c);
    if (quiet) ::tcsetattr(tty, TCSAFLUSH, &before);
    n = ::write(tty, "\n", 1);
    ::close(tty);
    return true;
}

}  // namespace quom
