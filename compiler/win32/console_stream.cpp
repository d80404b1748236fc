/*
 * Turns C++ stream output into writes on a standard handle: HandleBuffer gathers bytes, holds back
 * a UTF-8 character cut off at the end, and writes the rest as wide characters to a console or as
 * raw bytes to a file or pipe. AttachStartingConsole runs first, so a handle that led nowhere can
 * be reopened on the attached console.
 */
#include "compiler/win32/console_stream.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "windows/shared/win32_text.h"

namespace quom {

namespace {

bool Leads(HANDLE handle) {
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           ::GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// The bytes of text that form whole UTF-8 characters; the rest waits for more.
std::size_t WholeCharacters(const std::string& text) {
    std::size_t end = text.size();
    std::size_t back = 0;
    // Counts up to three continuation bytes at the end; for "A" followed by the byte 0xC3, nothing
    // is counted, that lead wants 2 bytes, and 1 is returned, so only "A" is written and 0xC3
    // waits.
    while (back < 3 && back < end &&
           (static_cast<unsigned char>(text[end - 1 - back]) & 0xC0) == 0x80)
        ++back;
    if (back < end) {
        const auto lead = static_cast<unsigned char>(text[end - 1 - back]);
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (length > back + 1) return end - 1 - back;
    }
    return end;
}

}  // namespace

bool AttachStartingConsole() {
    // A redirected or already attached handle is used as it is; only when neither handle leads
    // anywhere is the parent's console attached.
    if (Leads(::GetStdHandle(STD_OUTPUT_HANDLE)) || Leads(::GetStdHandle(STD_ERROR_HANDLE)))
        return true;
    return ::AttachConsole(ATTACH_PARENT_PROCESS) != 0;
}

HandleBuffer::HandleBuffer(unsigned long which) : handle_(::GetStdHandle(which)) {
    if (!Leads(handle_)) {
        // An attached console's handles are opened by name.
        handle_ =
            ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    }
    DWORD mode = 0;
    console_ = Leads(handle_) && ::GetConsoleMode(handle_, &mode) != 0;
}

std::size_t HandleBuffer::Columns() const {
    CONSOLE_SCREEN_BUFFER_INFO info;
    // 80 columns when the handle is no console or its info cannot be read; otherwise the visible
    // window's width, so Left 0 and Right 119 give 120.
    if (!console_ || !::GetConsoleScreenBufferInfo(handle_, &info)) return 80;
    const int columns = info.srWindow.Right - info.srWindow.Left + 1;
    return columns > 0 ? static_cast<std::size_t>(columns) : 80;
}

void HandleBuffer::Write(const std::string& text) {
    if (!Leads(handle_) || text.empty()) return;
    DWORD written = 0;
    if (console_) {
        const std::wstring wide = WideFromUtf8(text);
        ::WriteConsoleW(handle_, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    } else {
        ::WriteFile(handle_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
}

HandleBuffer::int_type HandleBuffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    xsputn(&byte, 1);
    return c;
}

std::streamsize HandleBuffer::xsputn(const char* text, std::streamsize size) {
    // Every byte is reported as taken; an incomplete character stays in pending_ until a later
    // write completes it.
    pending_.append(text, static_cast<std::size_t>(size));
    const std::size_t whole = WholeCharacters(pending_);
    Write(pending_.substr(0, whole));
    pending_.erase(0, whole);
    return size;
}

int HandleBuffer::sync() {
    return 0;
}

}  // namespace quom
