// Identifiers shared by the resource script and the code.
#pragma once

// The input box (dialog template INPUTBOX).
#define IDC_INPUT_PROMPT 100
#define IDC_INPUT_TEXT 101

// The picture dialog's preview (dialog template PICTUREPREVIEW, added to the system's
// open dialog). stc32 is the system's placeholder for its own controls.
#define IDC_STC32 0x045f
#define IDC_PREVIEW 200
