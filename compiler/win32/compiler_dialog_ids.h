// The controls of comp.exe's dialog (compiler_dialog.rc), shared by the resource script
// and the dialog procedure.
#pragma once

#define IDD_COMPILER 100
#define IDC_TARGET 101
#define IDC_FOLDER 102
#define IDC_BROWSE_FOLDER 103
#define IDC_FIRST_PAGE 104
#define IDC_CAPTION_LABEL 105
#define IDC_CAPTION 106
#define IDC_MESSAGE 107
#define IDC_EXTRACTION 108
#define IDC_OUTPUT_LABEL 109
#define IDC_OUTPUT 110
#define IDC_BROWSE_OUTPUT 111
#define IDC_REPORT 112
#define IDC_PROGRESS 113
#define IDC_STAGE 114
#define IDC_CHECK 115
#define IDC_BUILD 116
#define IDC_FULL_SCREEN 117
#define IDC_TARGET_WHY 118
#define IDC_TARGET_WHY 118
