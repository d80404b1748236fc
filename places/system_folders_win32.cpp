// The kit's folders on Windows.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

#include "editor/page/quom_error.h"
#include "places/system_folders.h"

namespace quom {

namespace fs = std::filesystem;

PathRule SystemPaths() {
    return kWindowsPaths;
}

void EnterFolder(const fs::path& folder) {
    // Windows' error codes are the run-time's input/output codes.
    if (::SetCurrentDirectoryW(folder.c_str())) return;
    throw IoError(static_cast<int>(::GetLastError()));
}

bool CanWriteInto(const fs::path& folder) {
    // Windows tells write access to a folder only by trying: a file that vanishes when
    // its handle is closed.
    const fs::path probe = folder / (L"quom-" + std::to_wstring(::GetCurrentProcessId()) + L".tmp");
    const HANDLE file =
        ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                      FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(file);
    return true;
}

fs::path UserCacheFolder() {
    wchar_t buffer[MAX_PATH + 1];
    const DWORD n = ::GetEnvironmentVariableW(L"LOCALAPPDATA", buffer, MAX_PATH + 1);
    if (n == 0 || n > MAX_PATH) return {};
    return fs::path(std::wstring(buffer, n));
}

}  // namespace quom
