// The modal questions of the Windows editor: message boxes, the confirmation, the
// system's open, save and colour dialogs, the picture dialog with its preview, and the
// input box. Texts are UTF-16; every question is owned by the window the user works in.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>

#include "editor/page/colour.h"
#include "editor/shell/editor_host.h"

namespace quom {

// The window a question comes up over: the active window of the program (a dialog the
// user works in), else the main window.
HWND QuestionOwner(HWND main_window);

void MessageBoxOf(HWND owner, const std::wstring& text, UINT icon);
Answer ConfirmBox(HWND owner, const std::wstring& text);

// The system's file dialogs: no check that the file exists, no question before an
// overwrite, no extension added; the chosen file's folder becomes the current folder.
// The picture dialog (setup.preview) shows the picture of the file under the cursor.
std::optional<std::filesystem::path> ChooseFile(HWND owner, const FileDialogSetup& setup,
                                                bool save);

// The input box: caption, one prompt line and a field of at most 255 characters that
// starts with default_text, all of it selected. OK returns the field, Cancel and the
// close box default_text.
std::wstring InputBoxOf(HWND owner, const std::wstring& caption, const std::wstring& prompt,
                        const std::wstring& default_text);

// The system's colour dialog opened on initial; nothing when cancelled.
std::optional<Colour> ChooseColourOf(HWND owner, Colour initial);

}  // namespace quom
