// The scratch file on Windows: the user's temporary folder, which the system keeps
// closed to other users; the file is opened as itself, never through a link.
#include <windows.h>

#include <string>

#include "editor/actions/event_scratch.h"
#include "editor/page/quom_error.h"

namespace quom {

namespace fs = std::filesystem;

namespace {

// Windows' error codes are the run-time's input/output codes.
[[noreturn]] void Fail() {
    throw IoError(static_cast<int>(::GetLastError()));
}

// Closes a handle when it goes out of scope.
class Handle {
  public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() {
        if (h_ != INVALID_HANDLE_VALUE) ::CloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return h_; }
    bool Close() {
        const HANDLE h = h_;
        h_ = INVALID_HANDLE_VALUE;
        return ::CloseHandle(h) != 0;
    }

  private:
    HANDLE h_;
};

// Opens the scratch file itself rather than what a link under its name points to,
// and refuses anything but a plain file with only this one name.
HANDLE OpenScratch(const fs::path& folder, DWORD access, DWORD disposition) {
    const fs::path file = folder / kEventScratchName;
    HANDLE h = ::CreateFileW(file.c_str(), access, FILE_SHARE_READ, nullptr, disposition,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) Fail();
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(h, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0 ||
        info.nNumberOfLinks != 1) {
        ::CloseHandle(h);
        throw IoError(kIoAccessDenied);
    }
    return h;
}

}  // namespace

fs::path EventScratchFolder() {
    wchar_t buffer[MAX_PATH + 1];
    const DWORD n = ::GetTempPathW(MAX_PATH + 1, buffer);
    if (n == 0 || n > MAX_PATH) Fail();
    return fs::path(std::wstring(buffer, n));
}

void WriteEventScratch(const fs::path& folder, std::string_view text) {
    // Opened without truncating: a file that fails the checks stays as it was.
    Handle file(OpenScratch(folder, GENERIC_WRITE, OPEN_ALWAYS));
    const std::string bytes = std::string(text) + "\r\n";
    DWORD written = 0;
    if (!::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                     nullptr) ||
        written != bytes.size() || !::SetEndOfFile(file.get())) {
        Fail();
    }
    if (!file.Close()) Fail();
}

std::string ReadEventScratch(const fs::path& folder) {
    const Handle file(OpenScratch(folder, GENERIC_READ, OPEN_EXISTING));
    std::string bytes;
    char buffer[4096];
    DWORD n = 0;
    do {
        if (!::ReadFile(file.get(), buffer, sizeof buffer, &n, nullptr)) Fail();
        bytes.append(buffer, n);
    } while (n > 0);
    if (bytes.ends_with("\r\n")) bytes.resize(bytes.size() - 2);
    return bytes;
}

}  // namespace quom
