// The source files on Windows: handles opened without reading first, judged by what
// the system says of the file behind them (its type, attributes, index and final path).
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <ctime>
#include <string>

#include "tools/package/source_file.h"
#include "tools/package/win32_error_text.h"

namespace tovo_pack {

namespace fs = std::filesystem;

namespace {

// Seconds between 1601-01-01, where FILETIME counts from, and 1970-01-01.
constexpr std::uint64_t kUnixEpochIn100ns = 116444736000000000ull;

// A handle closed when it goes out of scope.
class Handle {
  public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() {
        if (Valid()) ::CloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool Valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
    HANDLE Get() const { return h_; }
    HANDLE Release() {
        const HANDLE h = h_;
        h_ = INVALID_HANDLE_VALUE;
        return h;
    }

  private:
    HANDLE h_;
};

// Opens path to ask about it, reading nothing: no device is read from, no pipe waited
// on. A folder opens too (backup semantics); links are followed.
HANDLE OpenToAsk(const fs::path& path) {
    return ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

FileIdentity IdentityOfInfo(const BY_HANDLE_FILE_INFORMATION& info) {
    return {info.dwVolumeSerialNumber,
            static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow, true};
}

std::string Refused(const fs::path& path, const std::string& why) {
    return "cannot pack " + path.string() + ": " + why;
}

// Why the file behind handle is no plain file, or empty when it is one.
std::string NotPlainReason(HANDLE handle, const BY_HANDLE_FILE_INFORMATION& info) {
    switch (::GetFileType(handle)) {
        case FILE_TYPE_DISK:
            break;
        case FILE_TYPE_PIPE:
            return "it is a pipe, not a plain file";
        case FILE_TYPE_CHAR:
            return "it is a device, not a plain file";
        default:
            return "it is no plain file";
    }
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return "it is a folder";
    return {};
}

// Where the file behind handle really lies, every link and junction resolved; empty
// when the system cannot tell.
fs::path FinalPath(HANDLE handle) {
    std::wstring path(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DWORD n =
            ::GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                        FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            // The system names it in its long form, \\?\C:\... or \\?\UNC\server\...,
            // which the run-time's paths do not take apart as drives and shares.
            if (path.starts_with(L"\\\\?\\UNC\\")) return fs::path(L"\\\\" + path.substr(8));
            if (path.starts_with(L"\\\\?\\")) return fs::path(path.substr(4));
            return fs::path(path);
        }
        path.resize(n + 1);
    }
    return {};
}

fs::path FinalPathOf(const fs::path& path) {
    const Handle handle(OpenToAsk(path));
    return handle.Valid() ? FinalPath(handle.Get()) : fs::path();
}

// Why the file behind handle may not be read as the one expected within folder (empty
// when not asked); empty when it may. *info is what the system said of it.
std::string Unfit(HANDLE handle, const FileIdentity& expected, const fs::path& within,
                  BY_HANDLE_FILE_INFORMATION* info) {
    if (!::GetFileInformationByHandle(handle, info)) return Win32ErrorText(::GetLastError());
    std::string why = NotPlainReason(handle, *info);
    if (!why.empty()) return why;
    if (expected.known && !(IdentityOfInfo(*info) == expected))
        return "it was replaced by another file while the package was made";
    if (!within.empty()) {
        const fs::path real = FinalPath(handle);
        const fs::path folder = FinalPathOf(within);
        if (real.empty() || folder.empty() || !LiesWithin(real, folder))
            return "it leads to " + real.string() + ", outside the folder it is packed from";
    }
    return {};
}

std::time_t UnixTime(const FILETIME& time) {
    const std::uint64_t ticks =
        static_cast<std::uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
    return ticks < kUnixEpochIn100ns
               ? 0
               : static_cast<std::time_t>((ticks - kUnixEpochIn100ns) / 10000000u);
}

}  // namespace

FileIdentity IdentityOf(const fs::path& path) {
    const Handle handle(OpenToAsk(path));
    BY_HANDLE_FILE_INFORMATION info;
    if (!handle.Valid() || !::GetFileInformationByHandle(handle.Get(), &info)) return {};
    return IdentityOfInfo(info);
}

bool IsLinkToFolder(const fs::path& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
           (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool CheckPackableFile(const fs::path& path, const fs::path& folder, FileIdentity* identity,
                       std::string* error) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    const Handle handle(OpenToAsk(path));
    if (!handle.Valid()) {
        const DWORD code = ::GetLastError();
        *error =
            attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
                ? Refused(path, "it is a link that leads to no file")
                : "cannot read " + path.string() + ": " + Win32ErrorText(code);
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info;
    // Every file, not only a link: a folder on the way may be a junction.
    const std::string why = Unfit(handle.Get(), {}, folder, &info);
    if (!why.empty()) {
        *error = Refused(path, why);
        return false;
    }
    *identity = IdentityOfInfo(info);
    return true;
}

SourceFile::~SourceFile() {
    if (file_ != -1) ::CloseHandle(reinterpret_cast<HANDLE>(file_));
}

bool SourceFile::Open(const fs::path& path, const FileIdentity& expected, const fs::path& within,
                      std::string* error) {
    // The file is looked at through a handle that reads nothing, and the very file it
    // found is opened again for reading through that handle, never by its name.
    const Handle probe(OpenToAsk(path));
    BY_HANDLE_FILE_INFORMATION info;
    std::string why = probe.Valid() ? Unfit(probe.Get(), expected, within, &info)
                                    : Win32ErrorText(::GetLastError());
    Handle file(why.empty() ? ::ReOpenFile(probe.Get(), GENERIC_READ,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           FILE_FLAG_SEQUENTIAL_SCAN)
                            : INVALID_HANDLE_VALUE);
    if (why.empty() && !file.Valid()) why = Win32ErrorText(::GetLastError());
    if (why.empty()) why = Unfit(file.Get(), expected, {}, &info);
    if (!why.empty()) {
        *error = "cannot read " + path.string() + ": " + why;
        return false;
    }
    if (file_ != -1) ::CloseHandle(reinterpret_cast<HANDLE>(file_));
    file_ = reinterpret_cast<std::intptr_t>(file.Release());
    size_ = static_cast<std::uint64_t>(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
    modified_ = UnixTime(info.ftLastWriteTime);
    permissions_ = ModeByName(path.filename().string());
    return true;
}

long SourceFile::Read(void* buffer, std::size_t size) {
    DWORD n = 0;
    const DWORD wanted = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    if (!::ReadFile(reinterpret_cast<HANDLE>(file_), buffer, wanted, &n, nullptr)) return -1;
    return static_cast<long>(n);
}

bool SourceFile::Rewind() {
    return Seek(0);
}

bool SourceFile::Seek(std::uint64_t position) {
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(position);
    return to.QuadPart >= 0 &&
           ::SetFilePointerEx(reinterpret_cast<HANDLE>(file_), to, nullptr, FILE_BEGIN);
}

}  // namespace tovo_pack
