// The package file on Windows: Ctrl-C or a closed console removes the temporary file.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "tools/package/package_output.h"
#include "tools/package/win32_error_text.h"

namespace tovo_pack {

namespace {

// The temporary file of the package being written, for the console handler. It is
// opened with delete sharing, so the handler can mark it for deletion while the
// handle is open; the system removes it when the process ends.
CRITICAL_SECTION* PendingLock() {
    static CRITICAL_SECTION lock;
    static const bool made = (::InitializeCriticalSection(&lock), true);
    (void)made;
    return &lock;
}
std::wstring pendingTemp;

BOOL WINAPI OnConsoleEnd(DWORD) {
    ::EnterCriticalSection(PendingLock());
    if (!pendingTemp.empty()) ::DeleteFileW(pendingTemp.c_str());
    ::LeaveCriticalSection(PendingLock());
    return FALSE;  // the process ends as it would have
}

void WatchConsole(const std::filesystem::path& temp) {
    ::EnterCriticalSection(PendingLock());
    pendingTemp = temp.native();
    ::LeaveCriticalSection(PendingLock());
    ::SetConsoleCtrlHandler(OnConsoleEnd, TRUE);
}

void StopWatchingConsole() {
    ::SetConsoleCtrlHandler(OnConsoleEnd, FALSE);
    ::EnterCriticalSection(PendingLock());
    pendingTemp.clear();
    ::LeaveCriticalSection(PendingLock());
}

}  // namespace

void PackageOutput::Watch() {
    WatchConsole(file_.NewFile());
    watching_ = true;
}

void PackageOutput::StopWatching() {
    if (!watching_) return;
    StopWatchingConsole();
    watching_ = false;
}

std::string PackageOutput::Reason(const std::error_code& error) {
    if (!error) return Win32ErrorText(ERROR_WRITE_FAULT);
    if (error.category() == std::system_category())
        return Win32ErrorText(static_cast<std::uint32_t>(error.value()));
    return error.message();
}

bool PackageOutput::Open(std::string* error) {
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
