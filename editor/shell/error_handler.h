// The general error handler: a command that fails ends there, its error is shown in
// the program's error box, and the editor goes on with whatever the command did
// before the failure.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace quom {

class EditorHost;

// The box text for an error message: a full stop is added when the message's last
// character sorts after "." ("File not found" -> "File not found.", but a message
// ending in ")" or "." stays as it is).
std::string ErrorBoxText(std::string_view message);

// Shows the current exception (called inside a catch block). The messages of the
// editor's errors are code page 1252 texts; the box gets them in UTF-8.
void ReportCurrentError(EditorHost& host);

// Runs one command; any exception it throws is reported and swallowed.
template <typename Command>
void RunCommand(EditorHost& host, Command&& command) {
    try {
        std::forward<Command>(command)();
    } catch (...) {
        ReportCurrentError(host);
    }
}

}  // namespace quom
