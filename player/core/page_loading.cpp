/*
 * Turns a page file into a Page or into one UTF-8 message. It first checks that the path is an
 * existing plain file no larger than kLargestPageFile, then converts the page reader's code page
 * messages.
 */
#include "player/core/page_loading.h"

#include "editor/page/code_page.h"
#include "editor/page/page_file.h"
#include "editor/page/quom_error.h"
#include "player/core/file_system.h"

namespace quom {

LoadedPage LoadPage(const std::filesystem::path& file, const std::string& shown_name) {
    namespace fs = std::filesystem;
    const std::string shown = shown_name.empty() ? ShownPath(file) : shown_name;
    std::error_code error;
    // Errors from absolute and status are not returned; a path that cannot be looked at reads as
    // not existing.
    const fs::path whole = fs::absolute(file, error);
    const fs::file_status status = fs::status(whole, error);
    if (!fs::exists(status)) return {nullptr, shown + ": File not found."};
    // Devices and pipes never end; a page is a few kilobytes of text.
    if (!fs::is_regular_file(status) || fs::file_size(whole, error) > kLargestPageFile) {
        return {nullptr, shown + " is not a page file."};
    }
    auto page = std::make_unique<Page>();
    try {
        ReadPageFile(*page, whole, whole.parent_path());
    } catch (const PageReadError& e) {
        // The failing line is also described by what that line of a page file holds. Both that
        // description and the reader's text come as code page bytes and are converted.
        const std::string where = DescribePageLine(PageLineAt(e.line_number()));
        return {nullptr, shown + ", line " + std::to_string(e.line_number()) + " (" +
                             CodePageToUtf8(where) + "): " + CodePageToUtf8(e.what())};
    } catch (const QuomError& e) {
        return {nullptr, shown + ": " + CodePageToUtf8(e.what())};
    }
    return {std::move(page), {}};
}

}  // namespace quom
