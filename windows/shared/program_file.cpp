#include "windows/shared/program_file.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

namespace quom {

std::filesystem::path RunningProgramFile() {
    std::wstring file(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, file.data(), static_cast<DWORD>(file.size()));
        if (length == 0) return {};
        // A path that filled the buffer may have been cut: ask again with more room.
        if (length < file.size()) {
            file.resize(length);
            return file;
        }
        file.resize(file.size() * 2);
    }
}

}  // namespace quom
