// What the statements act on besides the devices and files: the shown page and its
// window, boxes, timers and the programs of the system. Each front end implements it
// (player/qt, player/win32); tests stand in for it. Texts handed to the host are UTF-8
// unless they are a page's own text, which stays code page 1252 bytes until the front
// end draws it.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "player/core/answer.h"

namespace quom {

// The title of the player's window on every system.
inline constexpr const char* kPlayerTitle = "Quom Player";

class PlayerHost {
  public:
    virtual ~PlayerHost() = default;

    // The folder of the page shown now; relative names are taken from it.
    virtual std::filesystem::path PageFolder() const = 0;

    // Replaces the shown page by the page file (an absolute path) in the same window.
    // Failed: the reader's message (file, line, why); the shown page stays.
    virtual Answer ShowPage(const std::filesystem::path& file) = 0;

    // A box with the page's text (code page 1252) and OK; closed is called once when it
    // is dismissed, never from inside this call. The window stays responsive meanwhile.
    virtual void ShowMessage(std::string_view page_text, std::function<void()> closed) = 0;
    // The same for what went wrong in an action (UTF-8), with the error icon.
    virtual void ShowFailure(const std::string& text, std::function<void()> closed) = 0;

    // Unavailable where a window cannot be minimized.
    virtual Answer Minimize() = 0;
    virtual void Beep() = 0;
    // Ends the player once the current call returns.
    virtual void Exit() = 0;

    // Calls then once from the event loop after ms milliseconds (0: as soon as the
    // event loop runs), never from inside this call.
    virtual void After(int ms, std::function<void()> then) = 0;

    // Opens a file: a program is started, any other file opened with the system's
    // application for it. Failed: why (no application for it, cannot start).
    virtual Answer Open(const std::filesystem::path& file, const std::filesystem::path& folder) = 0;
    // Starts program with arguments (UTF-8) in folder, without waiting for it. program
    // is a path, or a bare name looked up on the system's search path. Failed: why (no
    // such program, cannot start).
    virtual Answer StartProgram(const std::filesystem::path& program,
                                const std::vector<std::string>& arguments,
                                const std::filesystem::path& folder) = 0;
};

}  // namespace quom
