/*
 * Runs the compiler's modal window, where the user chooses a folder of pages, a first page, a
 * target and an output file, then checks the pages and builds. Procedure stores the CompilerDialog
 * pointer on WM_INITDIALOG and routes later messages through it. The first-page list and the
 * proposed output are refilled whenever the folder text differs from listed_folder_, whether the
 * field loses focus, a folder is browsed or Check runs. Build runs the chosen target synchronously
 * with the window disabled and building_ set, and ShowProgress pumps messages so the window
 * repaints meanwhile. StartFrom must come before Run for the memory file to be read or written.
 */
#include "compiler/win32/compiler_dialog.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shlobj.h>

#include <algorithm>

#include "compiler/win32/compiler_dialog_ids.h"
#include "compiler/window_texts.h"
#include "places/path_text.h"
#include "windows/shared/system_library.h"
#include "windows/shared/win32_text.h"

namespace quom {

namespace fs = std::filesystem;

namespace {

// The progress bar's range is 0..1000.
constexpr int kProgressSteps = 1000;

std::string PathUtf8(const fs::path& path) {
    return PathText(path);
}

// Starts the folder browser in the folder the field names.
int CALLBACK BrowseStartsAt(HWND browser, UINT message, LPARAM, LPARAM folder) {
    // folder is the wide path string PickFolder put in lParam; it stays alive while
    // SHBrowseForFolderW runs.
    if (message == BFFM_INITIALIZED) ::SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, folder);
    return 0;
}

}  // namespace

CompilerDialog::CompilerDialog(const CompileOptions& defaults, const PersonPlaces& places,
                               const fs::path& start_folder, std::vector<CompileTarget> targets)
    : defaults_(defaults),
      places_(places),
      start_folder_(start_folder),
      targets_(std::move(targets)) {}

void CompilerDialog::StartFrom(const fs::path& memory_file) {
    memory_file_ = memory_file;
}

void CompilerDialog::Run(HINSTANCE instance) {
    ::DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_COMPILER), nullptr, Procedure,
                      reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK CompilerDialog::Procedure(HWND dialog, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_INITDIALOG) {
        auto* self = reinterpret_cast<CompilerDialog*>(l);
        ::SetWindowLongPtrW(dialog, DWLP_USER, l);
        self->dialog_ = dialog;
        self->Initialise();
        return TRUE;
    }
    auto* self = reinterpret_cast<CompilerDialog*>(::GetWindowLongPtrW(dialog, DWLP_USER));
    // Messages that arrive before WM_INITDIALOG have no pointer yet and get default handling.
    if (self == nullptr) return FALSE;
    switch (message) {
        case WM_COMMAND:
            self->Command(LOWORD(w), HIWORD(w));
            return TRUE;
        case WM_CLOSE:
            // Closing is refused during a build.
            if (!self->building_) ::EndDialog(dialog, 0);
            return TRUE;
        default:
            return FALSE;
    }
}

void CompilerDialog::Initialise() {
    // Targets are added in order, so the selection index is an index into targets_.
    for (const CompileTarget& target : targets_) {
        ::SendDlgItemMessageW(dialog_, IDC_TARGET, CB_ADDSTRING, 0,
                              reinterpret_cast<LPARAM>(WideFromUtf8(TargetLabel(target)).c_str()));
    }
    ::SendDlgItemMessageW(dialog_, IDC_TARGET, CB_SETCURSEL, 0, 0);
    // A package's texts are at most 255 bytes; the library says so of a longer one.
    for (const int id : {IDC_CAPTION, IDC_MESSAGE, IDC_EXTRACTION})
        ::SendDlgItemMessageW(dialog_, id, EM_LIMITTEXT, 255, 0);
    SetText(IDC_FOLDER, PathUtf8(start_folder_.lexically_normal()));
    SetText(IDC_CAPTION, defaults_.caption);
    SetText(IDC_EXTRACTION, defaults_.folder);
    ::CheckDlgButton(dialog_, IDC_FULL_SCREEN, defaults_.full_screen ? BST_CHECKED : BST_UNCHECKED);
    ::SendDlgItemMessageW(dialog_, IDC_PROGRESS, PBM_SETRANGE32, 0, kProgressSteps);
    // The list is filled for the start folder first; the memory file, when given, then overrides
    // folder, page and output.
    FolderChanged();
    if (memory_file_.empty()) return;
    const StartValues start =
        StartingValues(ReadCompileMemory(memory_file_), Target().extension, places_);
    SetText(IDC_FOLDER, PathUtf8(start.pages.lexically_normal()));
    FolderChanged();
    const HWND first = ::GetDlgItem(dialog_, IDC_FIRST_PAGE);
    const LRESULT page =
        ::SendMessageW(first, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                       reinterpret_cast<LPARAM>(WideFromUtf8(start.first_page).c_str()));
    // A remembered first page is selected only when the folder still lists it; otherwise
    // FolderChanged's choice stays.
    if (!start.first_page.empty() && page != CB_ERR) ::SendMessageW(first, CB_SETCURSEL, page, 0);
    SetText(IDC_OUTPUT, PathUtf8(start.output));
}

void CompilerDialog::Command(int id, int code) {
    switch (id) {
        case IDC_BROWSE_FOLDER:
            if (code == BN_CLICKED) PickFolder();
            break;
        case IDC_BROWSE_OUTPUT:
            if (code == BN_CLICKED) PickOutput();
            break;
        case IDC_FOLDER:
            // Left after a change (not when a box takes the focus from it).
            if (code == EN_KILLFOCUS && Text(IDC_FOLDER) != listed_folder_) FolderChanged();
            break;
        case IDC_TARGET:
            if (code == CBN_SELCHANGE) TargetChanged();
            break;
        case IDC_CHECK:
            if (code == BN_CLICKED) Check();
            break;
        case IDC_BUILD:
        // Enter reaches here as IDOK and builds just as the Build button does.
        case IDOK:
            if (code == BN_CLICKED) Build();
            break;
        case IDCANCEL:
            if (!building_) ::EndDialog(dialog_, 0);
            break;
        default:
            break;
    }
}

std::string CompilerDialog::Text(int id) const {
    const HWND control = ::GetDlgItem(dialog_, id);
    // One extra character is left for the terminator, and the text is cut back to the count
    // copied; a failed read leaves it empty.
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(control)) + 1, L'\0');
    const int n = ::GetWindowTextW(control, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(std::max(n, 0)));
    return Utf8FromWide(text);
}

void CompilerDialog::SetText(int id, const std::string& text) {
    ::SetDlgItemTextW(dialog_, id, WideFromUtf8(text).c_str());
}

const CompileTarget& CompilerDialog::Target() const {
    const LRESULT chosen = ::SendDlgItemMessageW(dialog_, IDC_TARGET, CB_GETCURSEL, 0, 0);
    // No selection (CB_ERR) falls back to the first target.
    return targets_.at(chosen > 0 ? static_cast<std::size_t>(chosen) : 0);
}

void CompilerDialog::PickFolder() {
    const std::wstring start = TextPath(Text(IDC_FOLDER)).wstring();
    BROWSEINFOW browse = {};
    browse.hwndOwner = dialog_;
    browse.lpszTitle = L"Folder of pages";
    browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    browse.lpfn = BrowseStartsAt;
    browse.lParam = reinterpret_cast<LPARAM>(start.c_str());
    PIDLIST_ABSOLUTE chosen = ::SHBrowseForFolderW(&browse);
    if (chosen == nullptr) return;
    wchar_t folder[MAX_PATH];
    // The item list is freed whether or not it names a file-system path.
    const bool named = ::SHGetPathFromIDListW(chosen, folder) != 0;
    ::CoTaskMemFree(chosen);
    if (!named) return;
    SetText(IDC_FOLDER, PathUtf8(fs::path(folder).lexically_normal()));
    FolderChanged();
}

void CompilerDialog::PickOutput() {
    std::wstring file = TextPath(Text(IDC_OUTPUT)).wstring();
    // The buffer holds at least 32768 wide characters so long paths fit, with the current output
    // prefilled as the suggested name.
    file.resize(std::max<std::size_t>(file.size() + 1, 32768), L'\0');
    const std::wstring title = WideFromUtf8(Target().packs_player ? "Package file" : "HTML file");
    OPENFILENAMEW save = {};
    save.lStructSize = sizeof save;
    save.hwndOwner = dialog_;
    save.lpstrFile = file.data();
    save.nMaxFile = static_cast<DWORD>(file.size());
    save.lpstrTitle = title.c_str();
    save.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    // comdlg32 is a known DLL, but it loads comctl32, which is none, as it is loaded:
    // imported, it would be loaded before the DLL search is restricted, and a
    // comctl32.dll planted beside comp.exe would be taken. It is loaded here instead,
    // with everything it loads, from the system folder.
    using Save = decltype(::GetSaveFileNameW);
    auto* save_dialog =
        SystemFunction<Save>(LoadSystemLibrary(L"comdlg32.dll"), "GetSaveFileNameW");
    // A missing function or a cancelled dialog leaves the output field unchanged.
    if (save_dialog == nullptr || !save_dialog(&save)) return;
    // c_str() stops at the first NUL, dropping the padding.
    SetText(IDC_OUTPUT, PathUtf8(fs::path(file.c_str())));
}

// A new folder brings its pages into the first-page list (firstpag.qmx first when it
// is there) and the file proposed for it.
void CompilerDialog::FolderChanged() {
    // Recorded so that Command and Check can tell whether the folder text has changed since the
    // list was filled.
    listed_folder_ = Text(IDC_FOLDER);
    const fs::path folder = TextPath(listed_folder_);
    const HWND first = ::GetDlgItem(dialog_, IDC_FIRST_PAGE);
    ::SendMessageW(first, CB_RESETCONTENT, 0, 0);
    for (const std::string& page : FirstPageChoices(folder)) {
        ::SendMessageW(first, CB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(WideFromUtf8(page).c_str()));
    }
    ::SendMessageW(first, CB_SETCURSEL, 0, 0);
    // The proposed output replaces whatever output was typed before.
    SetText(IDC_OUTPUT, PathUtf8(ProposedOutput(folder, Target().extension, places_)));
    // The report, bar and stage belonged to the previous folder and are cleared.
    Report({});
    ::SendDlgItemMessageW(dialog_, IDC_PROGRESS, PBM_SETPOS, 0, 0);
    SetText(IDC_STAGE, {});
    ShowTargetTexts();
}

// Another target proposes its kind of file under the same name, and only a package
// has a start-up message, an extraction folder and the full-screen choice.
void CompilerDialog::TargetChanged() {
    const CompileTarget& target = Target();
    for (const int id : {IDC_MESSAGE, IDC_EXTRACTION, IDC_FULL_SCREEN})
        ::EnableWindow(::GetDlgItem(dialog_, id), target.packs_player);
    // What this kit cannot build cannot be started; the line beside the choice says why.
    SetText(IDC_TARGET_WHY, UnavailableReason(target));
    ::EnableWindow(::GetDlgItem(dialog_, IDC_BUILD), target.unavailable.empty());
    ShowTargetTexts();
    const fs::path output = TextPath(Text(IDC_OUTPUT));
    if (!output.empty()) {
        // The folder and stem are kept and only the extension is swapped: "D:/out/show" plus the
        // new target's extension.
        fs::path renamed = output.parent_path() / output.stem();
        renamed += target.extension;
        SetText(IDC_OUTPUT, PathUtf8(renamed));
    }
}

void CompilerDialog::ShowTargetTexts() {
    const bool package = Target().packs_player;
    SetText(IDC_CAPTION_LABEL, package ? "Package ca&ption:" : "Page &title:");
    SetText(IDC_OUTPUT_LABEL, package ? "Package f&ile:" : "HTML f&ile:");
}

CompileOptions CompilerDialog::Options() const {
    // Starting from the defaults keeps the fields the window has no control for.
    CompileOptions options = defaults_;
    options.pages = TextPath(Text(IDC_FOLDER));
    options.first_page = Text(IDC_FIRST_PAGE);
    options.caption = Text(IDC_CAPTION);
    options.message = Text(IDC_MESSAGE);
    options.folder = Text(IDC_EXTRACTION);
    const HWND full_screen = ::GetDlgItem(dialog_, IDC_FULL_SCREEN);
    // Full screen counts only while its box is enabled, that is, for a package target.
    options.full_screen = ::IsWindowEnabled(full_screen) &&
                          ::SendMessageW(full_screen, BM_GETCHECK, 0, 0) == BST_CHECKED;
    options.output = TextPath(Text(IDC_OUTPUT));
    return options;
}

void CompilerDialog::Report(const std::string& text) {
    // The text is kept so that a successful build can append to it.
    report_ = text;
    ::SetDlgItemTextW(dialog_, IDC_REPORT, WideEditLines(text).c_str());
}

int CompilerDialog::Box(const std::string& text, UINT type) const {
    return ::MessageBoxW(dialog_, WideFromUtf8(text).c_str(), WideFromUtf8(kCompilerTitle).c_str(),
                         type);
}

bool CompilerDialog::Check() {
    // A folder typed and taken with Enter (the default button) has not left its field.
    if (Text(IDC_FOLDER) != listed_folder_) FolderChanged();
    const CompileOptions options = Options();
    // The files the build will pack, which for another system's package are not the
    // defaults the window holds.
    const std::string wrong = CheckTargetOptions(Target(), options);
    if (!wrong.empty()) {
        Report(wrong);
        return false;
    }
    // Which sounds count as playable depends on the target.
    const PageCheck check = CheckPages(options.pages, options.output, Target().sounds);
    Report(CheckReport(check));
    return check.Ok();
}

// The bar fills with the bytes packed, and the line above it says the stage; the
// window is drawn again meanwhile, but takes no input until the build is over.
void CompilerDialog::ShowProgress(const BuildProgress& progress) {
    int steps = 0;
    if (progress.bytes_total > 0) {
        // For example, 250 of 1000 bytes gives step 250. The min keeps an overrun at a full bar,
        // and a zero total leaves it at 0.
        steps = static_cast<int>(std::min(progress.bytes_done, progress.bytes_total) *
                                 kProgressSteps / progress.bytes_total);
    }
    ::SendDlgItemMessageW(dialog_, IDC_PROGRESS, PBM_SETPOS, static_cast<WPARAM>(steps), 0);
    SetText(IDC_STAGE, ProgressText(progress));
    MSG message;
    // Pending messages are dispatched so the window repaints; the disabled window takes no input,
    // and building_ turns away a second Build or a close.
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

void CompilerDialog::Build() {
    if (building_) return;
    if (!Check()) {
        Box(NotBuiltSeeList(Target()), MB_OK | MB_ICONWARNING);
        return;
    }
    const CompileOptions options = Options();
    std::error_code ec;
    // An existing output is replaced only after a yes; a failing existence test asks nothing.
    if (fs::exists(options.output, ec) &&
        Box(ReplaceQuestion(PathUtf8(options.output)), MB_YESNO | MB_ICONQUESTION) != IDYES) {
        return;
    }
    building_ = true;
    ::EnableWindow(dialog_, FALSE);
    const HCURSOR before = ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
    const TargetResult result =
        Target().build(options, [this](const BuildProgress& progress) { ShowProgress(progress); });
    ::SetCursor(before);
    ::EnableWindow(dialog_, TRUE);
    building_ = false;
    const bool built = result.outcome == TargetOutcome::Built;
    ::SendDlgItemMessageW(dialog_, IDC_PROGRESS, PBM_SETPOS, built ? kProgressSteps : 0, 0);
    SetText(IDC_STAGE, built ? "Built" : "Nothing built");
    if (!built) {
        Report(result.text);
        Box(NotBuiltMessage(Target(), result.text), MB_OK | MB_ICONWARNING);
        return;
    }
    // The choices are remembered only after a successful build.
    if (!memory_file_.empty())
        WriteCompileMemory(memory_file_, {options.pages, options.first_page, options.output});
    // The check's report stays above the build's result.
    Report(report_ + "\nBuilt: " + result.text);
    Box(BuiltMessage(Target(), result.text), MB_OK | MB_ICONINFORMATION);
}

}  // namespace quom
