// The replacement of a file on Windows: a new file beside the target made with
// CREATE_NEW (which fails on any name that exists, a link among them, so nothing is
// ever opened through one), written at offsets, flushed and moved over the target with
// MoveFileExW. It is opened with delete sharing, so that a console handler may remove it
// while it is open.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <random>
#include <string>

#include "editor/page/atomic_file.h"
#include "editor/page/quom_error.h"

namespace quom {

namespace fs = std::filesystem;

namespace {

std::error_code Win32Error(DWORD code) {
    return {static_cast<int>(code != 0 ? code : ERROR_WRITE_FAULT), std::system_category()};
}

HANDLE Native(std::intptr_t file) {
    return reinterpret_cast<HANDLE>(file);
}

// Whether what lies under path (links followed) is a folder, a device or a pipe.
bool IsNoPlainFile(const fs::path& path, DWORD attributes) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return true;
    const HANDLE existing = ::CreateFileW(
        path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (existing == INVALID_HANDLE_VALUE) return false;
    const DWORD type = ::GetFileType(existing);
    ::CloseHandle(existing);
    return type != FILE_TYPE_DISK;
}

}  // namespace

std::error_code FileReplacement::Open() {
    const DWORD attributes = ::GetFileAttributesW(target_.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (IsNoPlainFile(target_, attributes)) return NoPlainFileError();
        if (attributes & FILE_ATTRIBUTE_READONLY) return Win32Error(ERROR_ACCESS_DENIED);
    }
    const fs::path folder = target_.parent_path();
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring suffix = L".";
        for (unsigned bits = random(), i = 0; i < 6; ++i, bits >>= 4)
            suffix += L"0123456789abcdef"[bits & 0xF];
        const fs::path temp = (folder.empty() ? fs::path(L".") : folder) /
                              (L"." + target_.filename().native() + suffix);
        const HANDLE file =
            ::CreateFileW(temp.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                          CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD code = ::GetLastError();
            if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) continue;
            return Win32Error(code);
        }
        file_ = reinterpret_cast<std::intptr_t>(file);
        temp_ = temp;
        return {};
    }
    return Win32Error(ERROR_FILE_EXISTS);
}

std::error_code FileReplacement::WriteAt(std::uint64_t position, const void* data,
                                         std::size_t size) {
    if (file_ == -1) return Win32Error(ERROR_INVALID_HANDLE);
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        OVERLAPPED at = {};
        at.Offset = static_cast<DWORD>(position);
        at.OffsetHigh = static_cast<DWORD>(position >> 32);
        const DWORD piece = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
        DWORD n = 0;
        if (!::WriteFile(Native(file_), p, piece, &n, &at)) return Win32Error(::GetLastError());
        // A write that stops short without an error is a full disk.
        if (n == 0) return Win32Error(ERROR_DISK_FULL);
        p += n;
        position += n;
        size -= n;
    }
    return {};
}

std::error_code FileReplacement::Commit(bool) {
    if (file_ == -1) return Win32Error(ERROR_INVALID_HANDLE);
    DWORD code = 0;
    if (!::FlushFileBuffers(Native(file_))) code = ::GetLastError();
    const HANDLE file = Native(file_);
    file_ = -1;
    if (!::CloseHandle(file) && code == 0) code = ::GetLastError();
    if (code == 0 && permissions_ && (*permissions_ & fs::perms::owner_write) == fs::perms::none &&
        !::SetFileAttributesW(temp_.c_str(), FILE_ATTRIBUTE_READONLY)) {
        code = ::GetLastError();
    }
    if (code == 0 && !::MoveFileExW(temp_.c_str(), target_.c_str(),
                                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        code = ::GetLastError();
    }
    if (code != 0) {
        Abandon();
        return Win32Error(code);
    }
    temp_.clear();
    return {};
}

void FileReplacement::Abandon() {
    Close();
    if (!temp_.empty()) {
        // A read-only file is not deleted until it may be written again.
        ::SetFileAttributesW(temp_.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(temp_.c_str());
    }
    temp_.clear();
}

void FileReplacement::Close() {
    if (file_ != -1) ::CloseHandle(Native(file_));
    file_ = -1;
}

int IoCodeOfReplacementError(const std::error_code& error) {
    if (error == NoPlainFileError()) return kIoAccessDenied;
    switch (error.value()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_DIRECTORY:
            return kIoInvalidFilename;
        case ERROR_TOO_MANY_OPEN_FILES:
            return kIoTooManyOpenFiles;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
            return kIoAccessDenied;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return kIoDiskFull;
        default:
            return error.value();
    }
}

}  // namespace quom
