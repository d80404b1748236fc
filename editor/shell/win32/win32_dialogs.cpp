/*
 * Wraps the system's standard dialogs: message boxes, a Yes/No/Cancel question, open and save file
 * choosers with an optional picture preview, a text input box and the colour chooser. The file and
 * colour dialogs are called through comdlg32 functions looked up at run time, and each dialog
 * procedure runs inside RunHandler. Caller-owned state (Preview, InputBoxState) goes in as the
 * dialog's init parameter and is stored in DWLP_USER for later messages, so it lives on the
 * calling function's stack for the whole modal call.
 */
#include "editor/shell/win32/win32_dialogs.h"

#include <commdlg.h>

#include <algorithm>
#include <memory>
#include <system_error>
#include <vector>

#include "editor/page/picture.h"
#include "editor/shell/win32/resource_ids.h"
#include "editor/shell/win32/widgets/window.h"
#include "pageview/win32/item_drawing.h"
#include "pageview/win32/picture_bitmaps.h"
#include "windows/shared/system_library.h"
#include "windows/shared/win32_text.h"

namespace quom {

namespace {

// The input box accepts at most this many characters.
constexpr int kInputBoxMaxLength = 255;
// Files larger than this are not read just to preview them.
constexpr std::uintmax_t kPreviewMaxBytes = 32 * 1024 * 1024;
// A path the file dialogs can return.
constexpr std::size_t kPathCapacity = 32768;

// A function of comdlg32, loaded from the system folder the first time a dialog is
// asked for. comdlg32 is a known DLL, but loading it loads comctl32, which is none:
// imported, it would be loaded as the program starts, before the DLL search is
// restricted, and a comctl32.dll planted beside quom.exe would be taken.
template <typename Function>
Function* CommonDialog(const char* name) {
    // Loaded once, on first use, and kept. Callers treat a null function as a cancelled dialog.
    static const HMODULE comdlg32 = LoadSystemLibrary(L"comdlg32.dll");
    return SystemFunction<Function>(comdlg32, name);
}

// "description|patterns|..." as the system's filter: pairs of texts, each ended by a
// NUL, and a NUL after the last.
std::wstring SystemFilter(const std::string& pairs) {
    // Example: "Pictures|*.bmp|All|*.*" becomes "Pictures\0*.bmp\0All\0*.*\0\0", and c_str adds
    // one more NUL after that.
    std::wstring filter = WideFromUtf8(pairs);
    for (wchar_t& c : filter) {
        if (c == L'|') c = L'\0';
    }
    filter.push_back(L'\0');
    filter.push_back(L'\0');
    return filter;
}

// The picture of the file under the cursor, drawn into the preview square.
struct Preview {
    std::filesystem::path file;
    std::unique_ptr<PictureBitmap> bitmap;
    int width = 0;
    int height = 0;

    void Show(const std::filesystem::path& chosen) {
        // The same path as last time keeps the loaded picture, so repeated selection notices do
        // not reload it. The old picture is dropped before the checks, so a file that fails them
        // shows nothing.
        if (chosen == file) return;
        file = chosen;
        bitmap.reset();
        std::error_code error;
        // One error_code serves both calls. A failing is_regular_file returns false; a failing
        // file_size returns the largest value, which already exceeds the limit. error is checked
        // last.
        if (!std::filesystem::is_regular_file(file, error) ||
            std::filesystem::file_size(file, error) > kPreviewMaxBytes || error) {
            return;
        }
        try {
            const Picture picture = LoadPictureFile(file, "");
            bitmap = std::make_unique<PictureBitmap>(picture);
            // The sizes change only on success; when bitmap is null, Draw returns early, so stale
            // sizes are never used.
            width = picture.width;
            height = picture.height;
        } catch (...) {
            bitmap.reset();  // not a picture: no preview
        }
    }

    // The picture fitted into the square with its shape, never enlarged.
    void Draw(HDC dc, const RECT& square) const {
        ::FillRect(dc, &square, ::GetSysColorBrush(COLOR_BTNFACE));
        if (!bitmap || width <= 0 || height <= 0) return;
        const int side_w = square.right - square.left;
        const int side_h = square.bottom - square.top;
        int w = width;
        int h = height;
        // Only pictures larger than the square are shrunk. Example: 400 x 200 in 100 x 100
        // compares 400*100 > 200*100, so h = 200*100/400 = 50 and w = 100, drawn 25 pixels down.
        // The long long products cannot overflow.
        if (w > side_w || h > side_h) {
            if (static_cast<long long>(w) * side_h > static_cast<long long>(h) * side_w) {
                // max(1, ...) keeps a very thin picture at least one pixel across.
                h = std::max(1, static_cast<int>(static_cast<long long>(h) * side_w / w));
                w = side_w;
            } else {
                w = std::max(1, static_cast<int>(static_cast<long long>(w) * side_h / h));
                h = side_h;
            }
        }
        const int left = square.left + (side_w - w) / 2;
        const int top = square.top + (side_h - h) / 2;
        bitmap->Draw(dc, {left, top, left + w, top + h});
    }
};

UINT_PTR CALLBACK PreviewHook(HWND dialog, UINT message, WPARAM w, LPARAM l) {
    UINT_PTR result = 0;
    RunHandler([&] {
        if (message == WM_INITDIALOG) {
            // Here lParam is the OPENFILENAMEW; its lCustData carries the Preview pointer, stored
            // for later messages.
            const auto* setup = reinterpret_cast<const OPENFILENAMEW*>(l);
            ::SetWindowLongPtrW(dialog, DWLP_USER, static_cast<LONG_PTR>(setup->lCustData));
            return;
        }
        auto* preview = reinterpret_cast<Preview*>(::GetWindowLongPtrW(dialog, DWLP_USER));
        // Messages that come before WM_INITDIALOG find DWLP_USER still zero and are left to the
        // dialog.
        if (preview == nullptr) return;
        if (message == WM_NOTIFY) {
            const auto* notice = reinterpret_cast<const OFNOTIFYW*>(l);
            if (notice->hdr.code != CDN_SELCHANGE) return;
            std::vector<wchar_t> path(kPathCapacity, L'\0');
            // The hook's dialog is a child of the Explorer-style dialog, so CDM_ messages go to
            // its parent. A length of 0 or less gives an empty path, which Show finds is no
            // regular file.
            const auto length = ::SendMessageW(::GetParent(dialog), CDM_GETFILEPATH, path.size(),
                                               reinterpret_cast<LPARAM>(path.data()));
            preview->Show(length > 0 ? std::filesystem::path(path.data())
                                     : std::filesystem::path());
            ::InvalidateRect(::GetDlgItem(dialog, IDC_PREVIEW), nullptr, FALSE);
        } else if (message == WM_DRAWITEM && w == IDC_PREVIEW) {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(l);
            preview->Draw(item->hDC, item->rcItem);
            // TRUE tells the dialog the preview item has been drawn.
            result = TRUE;
        }
    });
    return result;
}

struct InputBoxState {
    std::wstring caption;
    std::wstring prompt;
    std::wstring text;
};

INT_PTR CALLBACK InputBoxProcedure(HWND dialog, UINT message, WPARAM w, LPARAM l) {
    INT_PTR result = FALSE;
    RunHandler([&] {
        if (message == WM_INITDIALOG) {
            ::SetWindowLongPtrW(dialog, DWLP_USER, l);
            const auto* state = reinterpret_cast<const InputBoxState*>(l);
            ::SetWindowTextW(dialog, state->caption.c_str());
            ::SetDlgItemTextW(dialog, IDC_INPUT_PROMPT, state->prompt.c_str());
            HWND field = ::GetDlgItem(dialog, IDC_INPUT_TEXT);
            ::SendMessageW(field, EM_SETLIMITTEXT, kInputBoxMaxLength, 0);
            ::SetWindowTextW(field, state->text.c_str());
            ::SetFocus(field);
            ::SendMessageW(field, EM_SETSEL, 0, -1);
            result = FALSE;  // the focus is set
            return;
        }
        // OK and Cancel (including Escape and the close box) both end the dialog. Only OK copies
        // the field's text, so Cancel leaves state.text as given.
        if (message == WM_COMMAND && (LOWORD(w) == IDOK || LOWORD(w) == IDCANCEL)) {
            if (LOWORD(w) == IDOK) {
                auto* state =
                    reinterpret_cast<InputBoxState*>(::GetWindowLongPtrW(dialog, DWLP_USER));
                HWND field = ::GetDlgItem(dialog, IDC_INPUT_TEXT);
                const int length = ::GetWindowTextLengthW(field);
                std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
                const int got = ::GetWindowTextW(field, text.data(), length + 1);
                // Cut to what GetWindowTextW copied; a failure gives an empty text.
                text.resize(static_cast<std::size_t>(std::max(got, 0)));
                state->text = text;
            }
            ::EndDialog(dialog, LOWORD(w));
            result = TRUE;
        }
    });
    return result;
}

}  // namespace

HWND QuestionOwner(HWND main_window) {
    HWND active = ::GetActiveWindow();
    // This thread's active window owns the box only when it can take input and is shown; otherwise
    // the main window does.
    if (active != nullptr && ::IsWindowEnabled(active) && ::IsWindowVisible(active)) return active;
    return main_window;
}

void MessageBoxOf(HWND owner, const std::wstring& text, UINT icon) {
    const std::wstring title = WideFromUtf8(kProgramTitle);
    ::MessageBoxW(owner, text.c_str(), title.c_str(), MB_OK | icon);
}

Answer ConfirmBox(HWND owner, const std::wstring& text) {
    switch (::MessageBoxW(owner, text.c_str(), L"Confirm", MB_YESNOCANCEL | MB_ICONQUESTION)) {
        case IDYES:
            return Answer::Yes;
        case IDNO:
            return Answer::No;
        // Any other result counts as Cancel.
        default:
            return Answer::Cancel;
    }
}

std::optional<std::filesystem::path> ChooseFile(HWND owner, const FileDialogSetup& setup,
                                                bool save) {
    const std::wstring title = WideFromUtf8(setup.title);
    const std::wstring filter = SystemFilter(setup.filter);
    std::vector<wchar_t> file(kPathCapacity, L'\0');
    const std::wstring start = setup.file_name.wstring();
    // The start name is cut to leave at least one NUL. The rest of the buffer is already NUL, so
    // the copy needs no terminator.
    start.copy(file.data(), std::min(start.size(), file.size() - 1));

    Preview preview;
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrTitle = title.c_str();
    // No OFN_NOCHANGEDIR: the chosen file's folder becomes the current folder. No
    // existence check, no overwrite question, no default extension: the commands
    // decide those themselves.
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOTESTFILECREATE;
    if (setup.preview) {
        dialog.Flags |= OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;
        dialog.hInstance = ProgramInstance();
        dialog.lpTemplateName = L"PICTUREPREVIEW";
        dialog.lpfnHook = PreviewHook;
        // The hook gets a pointer to the Preview on this stack frame, which lasts for the whole
        // modal call.
        dialog.lCustData = reinterpret_cast<LPARAM>(&preview);
    }
    // decltype of a function names its type, so each lookup yields a pointer of exactly that
    // function's signature.
    auto* run = save ? CommonDialog<decltype(::GetSaveFileNameW)>("GetSaveFileNameW")
                     : CommonDialog<decltype(::GetOpenFileNameW)>("GetOpenFileNameW");
    // A missing function, Cancel and a dialog failure all give nullopt.
    if (run == nullptr || !run(&dialog)) return std::nullopt;
    return std::filesystem::path(file.data());
}

std::wstring InputBoxOf(HWND owner, const std::wstring& caption, const std::wstring& prompt,
                        const std::wstring& default_text) {
    InputBoxState state{caption, prompt, default_text};
    const INT_PTR answer = ::DialogBoxParamW(ProgramInstance(), L"INPUTBOX", owner,
                                             InputBoxProcedure, reinterpret_cast<LPARAM>(&state));
    // Cancel gives back the default text. OK gives what was typed, even when it is empty.
    return answer == IDOK ? state.text : default_text;
}

std::optional<Colour> ChooseColourOf(HWND owner, Colour initial) {
    // The dialog's own custom colours are kept between uses, as the system's dialog
    // keeps them while a program runs.
    static COLORREF custom[16] = {};
    CHOOSECOLORW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    // A system colour is turned into a COLORREF through ToColorRef; any other colour is built from
    // its red, green and blue parts.
    dialog.rgbResult = IsSystemColour(initial)
                           ? ToColorRef(initial)
                           : RGB(RedOf(initial), GreenOf(initial), BlueOf(initial));
    dialog.lpCustColors = custom;
    // CC_RGBINIT makes the dialog start on rgbResult.
    dialog.Flags = CC_RGBINIT | CC_ANYCOLOR;
    auto* choose = CommonDialog<decltype(::ChooseColorW)>("ChooseColorW");
    if (choose == nullptr || !choose(&dialog)) return std::nullopt;
    // The result is always a plain RGB colour, even when the initial colour was a system colour.
    return RgbColour(GetRValue(dialog.rgbResult), GetGValue(dialog.rgbResult),
                     GetBValue(dialog.rgbResult));
}

}  // namespace quom
