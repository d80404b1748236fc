// The package file on Windows: a new file beside the target, written at offsets, moved
// over the target with MoveFileExW; Ctrl-C or a closed console removes it.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <random>

#include "package_output.h"
#include "win32_error_text.h"

namespace tovo_pack {

namespace fs = std::filesystem;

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

void WatchConsole(const fs::path& temp) {
    ::EnterCriticalSection(PendingLock());
    pendingTemp = temp.native();
    ::LeaveCriticalSection(PendingLock());
    ::SetConsoleCtrlHandler(OnConsoleEnd, TRUE);
}

void StopWatching() {
    ::SetConsoleCtrlHandler(OnConsoleEnd, FALSE);
    ::EnterCriticalSection(PendingLock());
    pendingTemp.clear();
    ::LeaveCriticalSection(PendingLock());
}

HANDLE Native(std::intptr_t file) {
    return reinterpret_cast<HANDLE>(file);
}

}  // namespace

PackageOutput::~PackageOutput() {
    if (file_ != -1) ::CloseHandle(Native(file_));
    if (!temp_.empty()) ::DeleteFileW(temp_.c_str());
    if (watching_) StopWatching();
}

bool PackageOutput::Failed(int err) {
    if (error_ == 0) error_ = err != 0 ? err : ERROR_WRITE_FAULT;
    return false;
}

std::string PackageOutput::Error() const {
    return "cannot write " + target_.string() + ": " +
           Win32ErrorText(static_cast<std::uint32_t>(error_ != 0 ? error_ : ERROR_WRITE_FAULT));
}

bool PackageOutput::Open(std::string* error) {
    const DWORD attributes = ::GetFileAttributesW(target_.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        // A folder, or a device or a pipe under the name: a move would not write to it.
        const HANDLE existing =
            ::CreateFileW(target_.c_str(), FILE_READ_ATTRIBUTES,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        const DWORD type =
            existing != INVALID_HANDLE_VALUE ? ::GetFileType(existing) : FILE_TYPE_UNKNOWN;
        if (existing != INVALID_HANDLE_VALUE) ::CloseHandle(existing);
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) ||
            (existing != INVALID_HANDLE_VALUE && type != FILE_TYPE_DISK)) {
            *error = "cannot write " + target_.string() + ": it is no plain file";
            return false;
        }
        if (attributes & FILE_ATTRIBUTE_READONLY) {
            Failed(ERROR_ACCESS_DENIED);
            *error = Error();
            return false;
        }
    }
    const fs::path folder = target_.parent_path();
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        wchar_t suffix[16];
        ::wsprintfW(suffix, L".%06x", random() & 0xFFFFFF);
        const fs::path temp = (folder.empty() ? fs::path(L".") : folder) /
                              (L"." + target_.filename().native() + suffix);
        const HANDLE file =
            ::CreateFileW(temp.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                          CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD code = ::GetLastError();
            if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) continue;
            Failed(static_cast<int>(code));
            *error = Error();
            return false;
        }
        file_ = reinterpret_cast<std::intptr_t>(file);
        temp_ = temp;
        WatchConsole(temp);
        watching_ = true;
        return true;
    }
    Failed(ERROR_FILE_EXISTS);
    *error = Error();
    return false;
}

bool PackageOutput::Append(const void* data, std::size_t size) {
    if (!Patch(position_, data, size)) return false;
    position_ += size;
    return true;
}

bool PackageOutput::Patch(std::uint64_t position, const void* data, std::size_t size) {
    if (error_ != 0 || file_ == -1) return Failed(ERROR_INVALID_HANDLE);
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        OVERLAPPED at = {};
        at.Offset = static_cast<DWORD>(position);
        at.OffsetHigh = static_cast<DWORD>(position >> 32);
        const DWORD piece = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
        DWORD n = 0;
        if (!::WriteFile(Native(file_), p, piece, &n, &at))
            return Failed(static_cast<int>(::GetLastError()));
        // A write that stops short without an error is a full disk.
        if (n == 0) return Failed(ERROR_DISK_FULL);
        p += n;
        position += n;
        size -= n;
    }
    return true;
}

bool PackageOutput::Commit(bool, std::string* error) {
    // Windows runs a program by its name, whatever bits it has: runnable needs nothing.
    if (temp_.empty()) Failed(ERROR_INVALID_HANDLE);
    if (error_ == 0 && file_ != -1 && !::FlushFileBuffers(Native(file_)))
        Failed(static_cast<int>(::GetLastError()));
    if (file_ != -1 && !::CloseHandle(Native(file_))) Failed(static_cast<int>(::GetLastError()));
    file_ = -1;
    if (error_ == 0 && !::MoveFileExW(temp_.c_str(), target_.c_str(),
                                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        Failed(static_cast<int>(::GetLastError()));
    }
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
