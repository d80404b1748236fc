/*
 * Works out the per-user places the kit goes to on Windows, and writes or removes the parts of an
 * install that live outside the kit's folder: the Start-menu shortcuts and the uninstall entry
 * under HKEY_CURRENT_USER. DefaultWindowsPlaces asks the shell for known folders, and
 * MakeWindowsPlan checks the chosen target and fills a Plan. StartMenuAndEntry returns an Addition
 * that writes the shortcuts first and the registry entry after them. Each thing written is
 * recorded in the install list as a "folder", "file" or "key" line, and the earlier list tells an
 * earlier install's own shortcuts and key from foreign ones.
 */
#include "setup/win32/windows_places.h"

#define WIN32_LEAN_AND_MEAN
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <windows.h>

#include <algorithm>

#include "setup/folder.h"

namespace quom::setup {
namespace fs = std::filesystem;

namespace {

// The install-list line for the uninstall entry; it must name the same key as kUninstallKey, since
// WriteEntry looks for it in the earlier list and RemoveKey compares a key line with it before
// deleting kUninstallKey.
constexpr char kKeyLine[] =
    "key HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\QuomKit";

// Gives an empty path when the shell cannot give the folder, so callers test empty() to fall back;
// the shell's buffer is freed whether or not the call succeeded.
fs::path KnownFolder(REFKNOWNFOLDERID id) {
    wchar_t* path = nullptr;
    fs::path folder;
    if (SUCCEEDED(::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path))) folder = path;
    ::CoTaskMemFree(path);
    return folder.lexically_normal();
}

// Copies the path's UTF-8 bytes into a std::string, the form used in messages and install-list
// lines.
std::string Text(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// One shortcut to write: its file name in the Start-menu folder, the program it starts, its
// command-line arguments and its description.
struct Shortcut {
    const wchar_t* name;
    fs::path program;
    const wchar_t* arguments;
    const wchar_t* description;
};

// Saves a shortcut through the shell's link object into file.
std::string SaveShortcut(const Shortcut& shortcut, const fs::path& folder, const fs::path& file) {
    IShellLinkW* link = nullptr;
    HRESULT result = ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                        IID_IShellLinkW, reinterpret_cast<void**>(&link));
    if (FAILED(result)) return "the shell makes no shortcut";
    link->SetPath(shortcut.program.c_str());
    link->SetArguments(shortcut.arguments);
    link->SetWorkingDirectory(folder.c_str());
    link->SetDescription(shortcut.description);
    link->SetIconLocation(shortcut.program.c_str(), 0);
    IPersistFile* persist = nullptr;
    result = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist));
    if (SUCCEEDED(result)) {
        result = persist->Save(file.c_str(), TRUE);
        persist->Release();
    }
    link->Release();
    // result here holds QueryInterface's failure when there is no IPersistFile, or else the result
    // of Save.
    if (FAILED(result)) return "cannot write the shortcut " + Text(file);
    return {};
}

// The byte count includes the terminating wide null: L"Quom kit" is (8 + 1) * 2 = 18 bytes.
bool SetValue(HKEY key, const wchar_t* name, const std::wstring& value) {
    return ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                            static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) ==
           ERROR_SUCCESS;
}

std::string WriteEntry(const fs::path& target, const std::vector<std::string>& earlier,
                       std::vector<std::string>* lines) {
    HKEY key = nullptr;
    // ours is true when the earlier install list already holds the key line, that is, when an
    // install of this kit's own is being done again.
    const bool ours = std::find(earlier.begin(), earlier.end(), kKeyLine) != earlier.end();
    // A key that exists but is not in the earlier list belongs to another install, so the setup
    // stops rather than overwrite it.
    if (!ours &&
        ::RegOpenKeyExW(HKEY_CURRENT_USER, kUninstallKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        ::RegCloseKey(key);
        return "the kit is installed elsewhere already (see Installed apps); uninstall it first";
    }
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, kUninstallKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                          nullptr) != ERROR_SUCCESS) {
        return "cannot write the uninstall entry in the registry";
    }
    // The key line is recorded as soon as the key is created, before any value is written, so the
    // list covers the key even if a value then fails.
    lines->push_back(kKeyLine);
    // The quotes keep a target with blanks, such as ...\Quom kit\setup.exe, as one program name in
    // UninstallString.
    const std::wstring setup = L"\"" + (target / "setup.exe").wstring() + L"\"";
    DWORD one = 1;
    const bool ok = SetValue(key, L"DisplayName", L"Quom kit") &&
                    SetValue(key, L"UninstallString", setup + L" --uninstall") &&
                    SetValue(key, L"InstallLocation", target.wstring()) &&
                    SetValue(key, L"DisplayIcon", (target / "quom.exe").wstring()) &&
                    ::RegSetValueExW(key, L"NoModify", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one),
                                     sizeof one) == ERROR_SUCCESS &&
                    ::RegSetValueExW(key, L"NoRepair", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one),
                                     sizeof one) == ERROR_SUCCESS;
    ::RegCloseKey(key);
    return ok ? std::string() : "cannot write the uninstall entry in the registry";
}

// The shortcuts, each written beside its place and moved in, as the kit's files are.
std::string WriteShortcuts(const WindowsPlaces& places, const fs::path& target,
                           const std::vector<std::string>& earlier,
                           std::vector<std::string>* lines) {
    std::vector<fs::path> made;
    Folder folder;
    // Folders that Open reports as made are listed before its error is checked, so they are
    // recorded even when Open fails partway.
    std::string error = Folder::Open(places.start_menu, places.profile, true, &made, &folder);
    for (const fs::path& path : made) lines->push_back("folder " + Text(path));
    if (!error.empty()) return error;
    const Shortcut shortcuts[] = {
        {L"Quom kit editor.lnk", target / "quom.exe", L"", L"Make pages with the Quom kit"},
        {L"Quom kit Help.lnk", target / "help" / "help.exe", L"", L"The Quom kit's manual"},
        {L"Uninstall Quom kit.lnk", target / "setup.exe", L"--uninstall", L"Remove the Quom kit"},
    };
    for (const Shortcut& shortcut : shortcuts) {
        const fs::path file = places.start_menu / shortcut.name;
        const std::string name = Text(fs::path(shortcut.name));
        const bool ours =
            std::find(earlier.begin(), earlier.end(), "file " + Text(file)) != earlier.end();
        // An existing entry with the shortcut's name stops the install, unless the earlier list
        // shows it as this kit's own file, which is then replaced.
        if (folder.What(name) != Folder::Kind::None && !ours) {
            return Text(file) + " is there already and is not the kit's";
        }
        // An unused name beside it: WriteNew makes one, the shell's link is saved over it.
        std::string temporary;
        if (error = folder.WriteNew(name, {}, {}, false, &temporary); !error.empty()) return error;
        // The link is saved under the temporary name and only then renamed, so a failed save
        // leaves an existing shortcut of the same name untouched.
        error = SaveShortcut(shortcut, places.documents, places.start_menu / fs::path(temporary));
        if (error.empty()) error = folder.Rename(temporary, name);
        // On a failed save or rename the temporary file is removed; the file line is recorded only
        // after a successful rename.
        if (!error.empty()) {
            folder.RemoveFile(temporary);
            return error;
        }
        lines->push_back("file " + Text(file));
    }
    return {};
}

}  // namespace

// Any known folder may come back empty: the target falls back to LocalAppData\Programs and
// documents to the profile, while start_menu has no fallback.
WindowsPlaces DefaultWindowsPlaces() {
    WindowsPlaces places;
    places.profile = KnownFolder(FOLDERID_Profile);
    places.target = KnownFolder(FOLDERID_UserProgramFiles);
    if (places.target.empty()) places.target = KnownFolder(FOLDERID_LocalAppData) / "Programs";
    places.target /= "Quom kit";
    places.start_menu = KnownFolder(FOLDERID_Programs) / "Quom kit";
    places.documents = KnownFolder(FOLDERID_Documents);
    if (places.documents.empty()) places.documents = places.profile;
    return places;
}

std::string MakeWindowsPlan(const WindowsPlaces& places, const fs::path& source,
                            const fs::path& target, Plan* plan) {
    // A target ending in a separator, such as C:\Kit\, has an empty filename and becomes C:\Kit; a
    // relative target is refused before the plan is touched.
    fs::path folder = target.lexically_normal();
    if (!folder.has_filename()) folder = folder.parent_path();
    if (!folder.is_absolute()) return "the folder " + Text(target) + " is not a full path";
    plan->source = source;
    plan->target = folder;
    plan->trusted = places.profile;
    return ReadKitFiles(source, plan);
}

Addition StartMenuAndEntry(const WindowsPlaces& places, const fs::path& target) {
    // places and target are captured by value, so the Addition can run after the caller's objects
    // are gone; the entry is not written when the shortcuts fail.
    return
        [places, target](const std::vector<std::string>& earlier, std::vector<std::string>* lines) {
            std::string error = WriteShortcuts(places, target, earlier, lines);
            if (error.empty()) error = WriteEntry(target, earlier, lines);
            return error;
        };
}

std::string RemoveKey(const std::string& key) {
    // Any key line other than this kit's is passed over as a success, and a key already gone
    // counts as removed, so repeating an uninstall does not fail.
    if ("key " + key != kKeyLine) return {};
    const LSTATUS status = ::RegDeleteKeyW(HKEY_CURRENT_USER, kUninstallKey);
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
        return "cannot remove the uninstall entry from the registry";
    }
    return {};
}

}  // namespace quom::setup
