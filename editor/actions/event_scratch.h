// The scratch file "temp.event" through which the event editor receives the action
// text it opens on. It lies in a folder that belongs to the user alone, so no one
// else can plant a link or a file under its name, and it is never opened through a
// link. Every function throws IoError on failure, with the run-time's code.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace quom {

inline constexpr const char* kEventScratchName = "temp.event";

// The user's own folder for the scratch file. POSIX: $XDG_RUNTIME_DIR when it is an
// absolute path to a real folder (not a link) owned by the user and closed to
// everyone else; otherwise "quom-<uid>" in $TMPDIR (or /tmp), created with mode 0700
// when missing. An existing "quom-<uid>" that is a link, is not the user's or is open
// to others is refused with "File access denied". Windows: the user's temporary
// folder.
std::filesystem::path EventScratchFolder();

// Creates or overwrites folder/temp.event with text and CR LF. Anything under that
// name but a plain file of the user's with no other name (a link, a folder, a
// second hard link) is refused with "File access denied" and left untouched.
void WriteEventScratch(const std::filesystem::path& folder, std::string_view text);

// What folder/temp.event holds, without the line end WriteEventScratch put after
// the text. A link under that name is refused, as when writing.
std::string ReadEventScratch(const std::filesystem::path& folder);

}  // namespace quom
