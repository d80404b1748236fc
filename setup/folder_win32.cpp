// The setup's folders on Windows: every folder is an open handle, opened without
// following a reparse point (a junction or a symbolic link) and refused when it is one
// or when its owner is another user (the system's and the administrators' are
// trusted), and held without delete sharing, so that it cannot be renamed or replaced while the
// setup works below it; files are made by name inside a folder so held.
#define WIN32_LEAN_AND_MEAN
#include <aclapi.h>
#include <windows.h>

#include <vector>

#include "setup/folder.h"

namespace quom::setup {
namespace fs = std::filesystem;

namespace {

// Every missing-folder error begins with this text, and IsMissing recognises such errors by that
// prefix alone, so the wording must not change without it.
const std::string kMissing = "there is no folder ";

// The wide path is turned into UTF-8 and its bytes copied into a plain string, so every message
// carries any name as UTF-8.
std::string Shown(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The reverse of Shown: the name's bytes are read as UTF-8, so a name given in UTF-8 becomes the
// same wide path the system uses.
fs::path PathOf(const std::string& name) {
    return fs::path(std::u8string(name.begin(), name.end()));
}

// Asks the system for the error's text; when it has none, the text is "error " followed by the
// code in decimal.
std::string Why(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring wide = length ? std::wstring(text, length) : L"error " + std::to_wstring(error);
    if (text) ::LocalFree(text);
    // Trailing line breaks and the final period are cut so the text can sit at the end of a
    // caller's sentence, which adds its own period.
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L'.')) {
        wide.pop_back();
    }
    return Shown(fs::path(wide));
}

// The user the setup runs as, from its process's token.
std::vector<BYTE> TokenUser() {
    HANDLE token = nullptr;
    std::vector<BYTE> user;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return user;
    DWORD size = 0;
    ::GetTokenInformation(token, ::TokenUser, nullptr, 0, &size);
    user.resize(size);
    if (size == 0 || !::GetTokenInformation(token, ::TokenUser, user.data(), size, &size)) {
        user.clear();
    }
    ::CloseHandle(token);
    return user;
}

// Refuses a folder whose owner is neither the person nor the system or its
// administrators. A volume that keeps no owners (FAT) gives none, which is taken as
// the person's: anyone may write there anyway.
std::string CheckOwner(HANDLE folder, const fs::path& path) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD status = ::GetSecurityInfo(folder, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION,
                                           &owner, nullptr, nullptr, nullptr, &descriptor);
    // Where the system does not tell the owner (Wine's folders), the folder's links are
    // still refused; its owner cannot be weighed.
    if (status != ERROR_SUCCESS) return {};
    // Static: the token is read once, on the first check, and every later check compares with that
    // same user.
    static const std::vector<BYTE> user = TokenUser();
    const auto* token_user = reinterpret_cast<const TOKEN_USER*>(user.data());
    // The emptiness test keeps token_user from being read when the token could not be had. The
    // comparisons must come before the descriptor is freed, since owner points into it.
    const bool trusted = owner == nullptr ||
                         (!user.empty() && ::EqualSid(owner, token_user->User.Sid)) ||
                         ::IsWellKnownSid(owner, WinLocalSystemSid) ||
                         ::IsWellKnownSid(owner, WinBuiltinAdministratorsSid);
    ::LocalFree(descriptor);
    return trusted ? std::string() : "the folder " + Shown(path) + " belongs to another user";
}

// Opens the folder at path; follow: a reparse point is followed and the owner not asked
// (a folder the system gives: a drive's root, the profile), otherwise it is refused and
// the owner checked.
std::string OpenHandle(const fs::path& path, bool follow, HANDLE* out) {
    // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder at all.
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself, not its target, so the attribute test
    // below can see it.
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    HANDLE handle =
        ::CreateFileW(path.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        // Both not-found codes give the kMissing text, so Child can tell a folder it may make from
        // one it cannot open.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            return kMissing + Shown(path);
        }
        return "cannot open the folder " + Shown(path) + ": " + Why(error);
    }
    BY_HANDLE_FILE_INFORMATION info{};
    std::string error;
    if (!::GetFileInformationByHandle(handle, &info)) {
        error = "cannot read " + Shown(path) + ": " + Why(::GetLastError());
    } else if (!follow && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        error = Shown(path) + " is a link, not a folder";
    } else if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = Shown(path) + " is not a folder";
    } else if (!follow) {
        error = CheckOwner(handle, path);
    }
    // On any refusal the handle is closed and out is left untouched, so the caller owns a handle
    // only when the result is empty.
    if (!error.empty()) {
        ::CloseHandle(handle);
        return error;
    }
    *out = handle;
    return {};
}

// Writes at most 1 MiB per call so the count fits a DWORD even above 4 GiB. For example, 3 MiB and
// 5 bytes take four calls. A write that moves nothing ends the loop rather than spinning.
bool WriteAll(HANDLE file, const char* data, std::size_t size) {
    while (size > 0) {
        const DWORD chunk = size > (1u << 20) ? (1u << 20) : static_cast<DWORD>(size);
        DWORD done = 0;
        if (!::WriteFile(file, data, chunk, &done, nullptr) || done == 0) return false;
        data += done;
        size -= done;
    }
    return true;
}

// Reads the source in 64 KiB pieces and adds each written piece to copied, which the caller
// compares with the source's size. On failure it returns false with the failing call's error still
// set.
bool CopyInto(HANDLE file, const fs::path& source, std::uintmax_t* copied) {
    HANDLE in = ::CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (in == INVALID_HANDLE_VALUE) return false;
    static char buffer[1 << 16];
    bool ok = true;
    for (;;) {
        DWORD got = 0;
        // A successful read of zero bytes is the end of the file.
        if (!::ReadFile(in, buffer, sizeof buffer, &got, nullptr)) ok = false;
        if (!ok || got == 0) break;
        if (!WriteAll(file, buffer, got)) {
            ok = false;
            break;
        }
        *copied += got;
    }
    // The error is taken before GetFileTime, SetFileTime and CloseHandle can overwrite it, and is
    // restored afterwards for WriteNew to report.
    const DWORD error = ::GetLastError();
    // The copy keeps the file's time: comp.exe packs the kit's Linux runtime with its
    // files' times, and the installed kit then makes the packages the Linux kit makes.
    // A time that cannot be set leaves the copy as good.
    FILETIME written;
    if (ok && ::GetFileTime(in, nullptr, nullptr, &written))
        ::SetFileTime(file, nullptr, nullptr, &written);
    ::CloseHandle(in);
    ::SetLastError(error);
    return ok;
}

}  // namespace

// rfind at position 0 tests only whether the error starts with the text.
bool IsMissing(const std::string& error) {
    return error.rfind(kMissing, 0) == 0;
}

// handle_ holds the HANDLE as an integer; 0 means no folder is open, and every place that closes
// it checks for that first.
Folder::Folder() : handle_(0) {}

Folder::~Folder() {
    if (handle_) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

// The moved-from Folder is left with 0, so exactly one object closes the handle.
Folder::Folder(Folder&& other) noexcept : path_(std::move(other.path_)), handle_(other.handle_) {
    other.handle_ = 0;
}

Folder& Folder::operator=(Folder&& other) noexcept {
    if (this != &other) {
        // The self-move test keeps the handle from being closed and then kept.
        if (handle_) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
        path_ = std::move(other.path_);
        handle_ = other.handle_;
        other.handle_ = 0;
    }
    return *this;
}

bool Folder::IsOpen() const {
    return handle_ != 0;
}

std::string Folder::TextOf(const fs::path& path) {
    return Shown(path);
}

// Follows links and skips the owner check, for a starting folder the system gives. The Folders
// below it come from Child.
std::string Folder::OpenStart(const fs::path& start, Folder* out) {
    HANDLE handle = nullptr;
    if (std::string error = OpenHandle(start, true, &handle); !error.empty()) return error;
    out->handle_ = reinterpret_cast<std::intptr_t>(handle);
    out->path_ = start;
    return {};
}

// The child is opened by name under this folder, with links and foreign owners refused. With make,
// a missing folder is created and opened again. If it already exists by then, that is no error:
// the folder is opened and checked like any other, with made left false.
std::string Folder::Child(const std::string& name, bool make, bool* made, Folder* out) const {
    *made = false;
    const fs::path path = path_ / PathOf(name);
    HANDLE handle = nullptr;
    std::string error = OpenHandle(path, false, &handle);
    if (IsMissing(error) && make) {
        if (::CreateDirectoryW(path.c_str(), nullptr)) {
            *made = true;
        } else if (::GetLastError() != ERROR_ALREADY_EXISTS) {
            return "cannot make the folder " + Shown(path) + ": " + Why(::GetLastError());
        }
        error = OpenHandle(path, false, &handle);
    }
    if (!error.empty()) return error;
    // The child is built locally and moved into out, so any handle out held before is closed by
    // the move assignment.
    Folder child;
    child.handle_ = reinterpret_cast<std::intptr_t>(handle);
    child.path_ = path;
    *out = std::move(child);
    return {};
}

// GetFileAttributesW reports the entry itself, so the link test runs before the folder test. A
// failure other than not-found, such as refused access, gives Other rather than None.
Folder::Kind Folder::What(const std::string& name) const {
    const DWORD attributes = ::GetFileAttributesW((path_ / PathOf(name)).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Kind::None
                                                                              : Kind::Other;
    }
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return Kind::Link;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Kind::Folder;
    return Kind::File;
}

// Writes into a fresh temporary name opened with CREATE_NEW and no sharing, so nothing existing is
// overwritten and no one else can open it meanwhile. Up to 16 names are tried while names are
// taken. It succeeds only when both the counted bytes and the file's size equal the expected size.
// Otherwise the temporary is deleted. On success its name goes to temporary, for the caller to
// Rename into place.
std::string Folder::WriteNew(const std::string& name, const fs::path& source,
                             const std::string& text, bool, std::string* temporary) const {
    std::string temp;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; file == INVALID_HANDLE_VALUE && attempt < 16; ++attempt) {
        temp = TemporaryName(name);
        file = ::CreateFileW((path_ / PathOf(temp)).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        // Any failure other than a name already taken ends the tries at once.
        if (file == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) break;
    }
    const fs::path shown = path_ / PathOf(name);
    if (file == INVALID_HANDLE_VALUE)
        return "cannot write " + Shown(shown) + ": " + Why(::GetLastError());
    std::uintmax_t expected = text.size();
    std::uintmax_t written = 0;
    bool ok;
    if (!source.empty()) {
        std::error_code error;
        expected = fs::file_size(source, error);
        ok = !error && CopyInto(file, source, &written);
    } else {
        ok = WriteAll(file, text.data(), text.size());
        written = text.size();
    }
    // An error of 0 marks output of the wrong size rather than a failed call, and selects the
    // "came out short" message.
    DWORD error = ok ? 0 : ::GetLastError();
    LARGE_INTEGER size{};
    if (ok && (!::GetFileSizeEx(file, &size) ||
               static_cast<std::uintmax_t>(size.QuadPart) != expected || written != expected)) {
        ok = false;
        error = 0;
    }
    // Closing can report a failure of its own, so a failed close also fails a write that otherwise
    // went well.
    if (!::CloseHandle(file) && ok) {
        ok = false;
        error = ::GetLastError();
    }
    if (!ok) {
        ::DeleteFileW((path_ / PathOf(temp)).c_str());
        if (error == 0) return "cannot write " + Shown(shown) + ": it came out short";
        return "cannot write " + Shown(shown) + ": " + Why(error);
    }
    *temporary = temp;
    return {};
}

// Both names lie in this folder, and MOVEFILE_REPLACE_EXISTING lets the move replace a file
// already under the new name.
std::string Folder::Rename(const std::string& from, const std::string& to) const {
    if (!::MoveFileExW((path_ / PathOf(from)).c_str(), (path_ / PathOf(to)).c_str(),
                       MOVEFILE_REPLACE_EXISTING)) {
        return "cannot move " + Shown(path_ / PathOf(to)) + " into place: " + Why(::GetLastError());
    }
    return {};
}

// A file already gone counts as removed, so removing twice succeeds.
std::string Folder::RemoveFile(const std::string& name) const {
    const fs::path path = path_ / PathOf(name);
    if (!::DeleteFileW(path.c_str())) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) return {};
        return "cannot remove " + Shown(path) + ": " + Why(error);
    }
    return {};
}

// RemoveDirectoryW refuses a folder that still holds anything. The result is only true or false,
// with no reason given.
bool Folder::RemoveEmptyFolder(const std::string& name) const {
    return ::RemoveDirectoryW((path_ / PathOf(name)).c_str()) != 0;
}

// The "*" search also lists "." and "..", which are skipped. The loop stops at the first other
// name. A search that cannot start returns false, so a folder that cannot be listed counts as not
// empty.
bool Folder::IsEmpty() const {
    WIN32_FIND_DATAW found{};
    HANDLE search = ::FindFirstFileW((path_ / L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    bool empty = true;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") empty = false;
    } while (empty && ::FindNextFileW(search, &found));
    ::FindClose(search);
    return empty;
}

// Opens without following a link and reads 16 KiB pieces. With a limit of 10000, the first full
// piece of 16384 bytes already stops the read. On error, text keeps what was read so far.
std::string Folder::ReadText(const std::string& name, std::string* text,
                             std::uintmax_t limit) const {
    const fs::path path = path_ / PathOf(name);
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "cannot read " + Shown(path) + ": " + Why(::GetLastError());
    text->clear();
    char buffer[1 << 14];
    std::string error;
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
            error = "cannot read " + Shown(path) + ": " + Why(::GetLastError());
            break;
        }
        if (got == 0) break;
        text->append(buffer, got);
        if (text->size() > limit) {
            error = Shown(path) + " is too large";
            break;
        }
    }
    ::CloseHandle(file);
    return error;
}

}  // namespace quom::setup
