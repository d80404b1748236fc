// File names as page text on POSIX, where names are UTF-8.
#include "editor/page/code_page.h"

namespace quom {

std::filesystem::path PageTextPath(std::string_view text) {
    return std::filesystem::path(CodePageToUtf8(text));
}

std::string PathPageText(const std::filesystem::path& path) {
    return CodePageFromUtf8(path.native());
}

}  // namespace quom
