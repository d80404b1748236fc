/*
 * Finds the TrueType file the web player draws captions with and returns its bytes along with its
 * family name. It looks first in the "fonts" folder beside the running executable, then in one
 * beside that folder's parent. The bytes stay empty when neither file exists or can be read, which
 * DescribeWebSummary reports as a missing font.
 */
#include "compiler/web/item_font_file.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <filesystem>

#include "editor/page/quom_error.h"
#include "editor/page/whole_file.h"

namespace quom::web {

namespace {

// The folder of comp.exe, whose "fonts" folder holds the faces the kit carries.
std::filesystem::path ProgramFolder() {
    wchar_t name[MAX_PATH * 4];
    const DWORD length = ::GetModuleFileNameW(nullptr, name, MAX_PATH * 4);
    // GetModuleFileNameW returns the buffer's length when it cuts the name short, so a length that
    // fills the buffer counts as failure.
    if (length == 0 || length >= MAX_PATH * 4) return {};
    return std::filesystem::path(std::wstring(name, length)).parent_path();
}

}  // namespace

FontFile ItemFontFile() {
    FontFile font;
    font.family = "Liberation Serif";
    const std::filesystem::path program = ProgramFolder();
    for (const auto& file : {program / "fonts" / "LiberationSerif-Regular.ttf",
                             program.parent_path() / "fonts" / "LiberationSerif-Regular.ttf"}) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        try {
            font.bytes = ReadWholeFile(file);
            return font;
        } catch (const QuomError&) {
            font.bytes.clear();
        }
    }
    return font;
}

}  // namespace quom::web
