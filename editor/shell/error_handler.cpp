#include "editor/shell/error_handler.h"

#include <exception>
#include <new>

#include "editor/page/code_page.h"
#include "editor/shell/editor_host.h"

namespace quom {

std::string ErrorBoxText(std::string_view message) {
    // Every byte of a character beyond ASCII sorts after ".", as the character does.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
        return std::string(message) + '.';
    }
    return std::string(message);
}

void ReportCurrentError(EditorHost& host) {
    std::string message;
    try {
        throw;
    } catch (const std::bad_alloc&) {
        message = "Out of memory";
    } catch (const std::exception& e) {
        message = CodePageToUtf8(e.what());
    } catch (...) {
        message = "Unknown error";
    }
    host.ShowError(ErrorBoxText(message));
}

}  // namespace quom
