// comp.exe's places on Windows.
#define WIN32_LEAN_AND_MEAN
#include <shlobj.h>
#include <windows.h>

#include "compiler/system_places.h"

namespace quom {

namespace fs = std::filesystem;

namespace {

// The first call returns the size needed, counting the terminating null, or 0 when the variable is
// unset or empty. The second call returns the length without the null, which is less than size on
// success.
std::wstring Variable(const wchar_t* name) {
    const DWORD size = ::GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) return {};
    std::wstring value(size, L'\0');
    const DWORD n = ::GetEnvironmentVariableW(name, value.data(), size);
    // If the value grew between the two calls, n is not below size and the result is empty.
    value.resize(n < size ? n : 0);
    return value;
}

// Splits at ';' and drops empty parts, so "a;;b;" gives "a" and "b". The loop runs while start <=
// size so that a last part without a trailing ';' is taken; start then becomes size + 1 and the
// loop ends.
std::vector<std::wstring> Split(const std::wstring& text) {
    std::vector<std::wstring> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(L';', start);
        if (end == std::wstring::npos) end = text.size();
        if (end > start) parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

}  // namespace

fs::path DocumentsFolder() {
    wchar_t folder[MAX_PATH];
    // The current Documents folder of the user, written into a MAX_PATH buffer; any result but
    // S_OK gives an empty path.
    if (::SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, folder) != S_OK)
        return {};
    return fs::path(folder);
}

fs::path UserSettingsFolder() {
    const std::wstring folder = Variable(L"APPDATA");
    return folder.empty() ? fs::path() : fs::path(folder);
}

std::vector<fs::path> SearchPathFolders() {
    std::vector<fs::path> found;
    for (const std::wstring& folder : Split(Variable(L"PATH"))) found.emplace_back(folder);
    return found;
}

std::vector<std::string> ProgramNameEndings() {
    // The empty ending comes first, so a name that already carries its extension is found as it
    // is. Then each PATHEXT entry follows, or the usual four when PATHEXT is unset or empty.
    std::vector<std::string> endings{""};
    std::wstring extensions = Variable(L"PATHEXT");
    if (extensions.empty()) extensions = L".COM;.EXE;.BAT;.CMD";
    for (const std::wstring& ending : Split(extensions))
        endings.push_back(fs::path(ending).string());
    return endings;
}

}  // namespace quom
