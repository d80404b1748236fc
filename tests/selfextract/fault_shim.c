/* Faults a disk or an impatient user bring, for the package tests: loaded into the
 * stub with LD_PRELOAD, it acts on the stub's temporary files (".tovo-*") only.
 *   TOVO_SHIM_FAIL_CLOSE  set: closing such a file reports EIO (the file is closed).
 *   TOVO_SHIM_SLOW_WRITE  milliseconds: each write to such a file waits that long
 *                         first, so that a test can act while an entry is being written.
 *   TOVO_SHIM_SIGNAL_AFTER_CREATE  a signal number: raised as soon as such a file has
 *                         been created, before the stub has seen its descriptor.
 *   TOVO_SHIM_NO_THREAD   set: no thread can be started (pthread_create fails). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

static int IsTemporaryFile(int fd) {
    char link[64], path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0) return 0;
    path[n] = '\0';
    const char* name = strrchr(path, '/');
    return name != NULL && strncmp(name + 1, ".tovo-", 6) == 0;
}

int close(int fd) {
    const int fail = getenv("TOVO_SHIM_FAIL_CLOSE") != NULL && IsTemporaryFile(fd);
    const long result = syscall(SYS_close, fd);
    if (fail) {
        errno = EIO;
        return -1;
    }
    return (int)result;
}

ssize_t write(int fd, const void* buffer, size_t size) {
    const char* slow = getenv("TOVO_SHIM_SLOW_WRITE");
    if (slow != NULL && IsTemporaryFile(fd)) {
        const long milliseconds = atol(slow);
        const struct timespec pause = {milliseconds / 1000, milliseconds % 1000 * 1000000};
        nanosleep(&pause, NULL);
    }
    return syscall(SYS_write, fd, buffer, size);
}

int openat(int folder, const char* name, int flags, ...) {
    mode_t mode = 0;
    if (flags & O_CREAT) {
        va_list arguments;
        va_start(arguments, flags);
        mode = (mode_t)va_arg(arguments, int);
        va_end(arguments);
    }
    const long fd = syscall(SYS_openat, folder, name, flags, mode);
    const char* raised = getenv("TOVO_SHIM_SIGNAL_AFTER_CREATE");
    if (fd >= 0 && raised != NULL && (flags & O_CREAT) && IsTemporaryFile((int)fd)) {
        raise(atoi(raised));
    }
    return (int)fd;
}

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                   void* argument) {
    if (getenv("TOVO_SHIM_NO_THREAD") != NULL) return EAGAIN;
    int (*next)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*) =
        (int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*))dlsym(
            RTLD_NEXT, "pthread_create");
    return next(thread, attributes, start, argument);
}
