#include "windows/shared/system_library.h"

#include <string>

namespace quom {

// SetDefaultDllDirectories exists from Windows 8, and on Windows 7 with KB2533623;
// older systems get SetDllDirectoryW(L""), which takes the current folder out of the
// search.
void RestrictDllSearch() {
    HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    if (kernel == nullptr) return;
    using SetDefault = BOOL(WINAPI*)(DWORD);
    using SetDirectory = BOOL(WINAPI*)(LPCWSTR);
    if (auto set_default = reinterpret_cast<SetDefault>(
            reinterpret_cast<void*>(::GetProcAddress(kernel, "SetDefaultDllDirectories")))) {
        if (set_default(LOAD_LIBRARY_SEARCH_SYSTEM32)) return;
    }
    if (auto set_directory = reinterpret_cast<SetDirectory>(
            reinterpret_cast<void*>(::GetProcAddress(kernel, "SetDllDirectoryW")))) {
        set_directory(L"");
    }
}

HMODULE LoadSystemLibrary(const wchar_t* name) {
    if (HMODULE module = ::LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {
        return module;
    }
    // A system without KB2533623 refuses the flag itself. The DLL is then named by its
    // whole path in the system folder, and the DLLs it needs are looked for beside it
    // first, not beside the program.
    if (::GetLastError() != ERROR_INVALID_PARAMETER) return nullptr;
    wchar_t folder[MAX_PATH];
    const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    const std::wstring path = std::wstring(folder, length) + L"\\" + name;
    return ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace quom
