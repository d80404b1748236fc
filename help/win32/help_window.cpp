/*
 * Runs the Windows help window: a list of the manual's pages and a search on the left, the page on
 * the right, with Back, Forward, Contents and a button that hands the page to the shell. Create
 * registers the class and makes the window; the controls are made on WM_CREATE with no size and
 * are placed by Layout on each WM_SIZE, and Run pumps messages until the window is destroyed.
 * Contents rows, search hits, Back, Forward, Contents and links to other pages all end in Show,
 * which reads the file, draws it and keeps history_ and at_ in step with the buttons. A link click
 * is posted back to the window and followed later by its index in page_.links.
 */
#include "help/win32/help_window.h"

#include <richedit.h>
#include <shellapi.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "places/path_text.h"
#include "windows/shared/win32_text.h"

namespace quom {

namespace fs = std::filesystem;

namespace {

// The window class's name, registered once in Create.
constexpr wchar_t kClass[] = L"QuomHelpWindow";
// Used both as the window's caption and, joined with " - " and the page's title, as the title
// while a page is shown.
constexpr char kTitle[] = "Visual Quom++ Help";
// Posted when a link is clicked, to follow it once the control's click is over: the
// page it is in is replaced. wParam: the link's index in page_.links.
constexpr UINT kFollowLink = WM_APP + 1;

// The controls, by their ids. Find is IDOK, so that Enter in the search box finds.
enum Control : int {
    // The ids count up from 100 in declaration order, from kBack at 100 to kQuery at 107.
    kBack = 100,
    kForward,
    kHome,
    kBrowser,
    kContentsLabel,
    kContents,
    kQueryLabel,
    kQuery,
    kFind = IDOK,
    // After kFind takes IDOK, the count restarts at 110, so kHits, kStatus and kPage do not
    // collide with the ids above.
    kHits = 110,
    kStatus,
    kPage,
};

// Pixels of the layout.
constexpr int kMargin = 6, kButtonHeight = 26, kLeftWidth = 230, kLabelHeight = 18,
              kEditHeight = 24, kFindWidth = 60;

// Reads the whole file as bytes, with no line-end translation; a file that cannot be opened reads
// as an empty string, with no error.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Returns a control's text as UTF-8.
std::string ControlText(HWND control) {
    // One more unit than the length leaves room for the terminator that GetWindowTextW writes.
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(control)) + 1, L'\0');
    const int n = ::GetWindowTextW(control, text.data(), static_cast<int>(text.size()));
    // Cut to the count actually copied, which drops the terminator; a failure, which returns 0,
    // reads as an empty string.
    text.resize(static_cast<std::size_t>(std::max(n, 0)));
    return Utf8FromWide(text);
}

}  // namespace

// The manual is read once, here, before any window exists; folder_ is declared before manual_, so
// it is already set when ReadManual uses it.
HelpWindow::HelpWindow(fs::path manual_folder)
    : folder_(std::move(manual_folder)), manual_(ReadManual(folder_)) {}

bool HelpWindow::Create(HINSTANCE instance, int show) {
    WNDCLASSEXW type = {};
    type.cbSize = sizeof type;
    type.lpfnWndProc = Procedure;
    type.hInstance = instance;
    type.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    type.lpszClassName = kClass;
    type.hIcon = ::LoadIconW(nullptr, IDI_QUESTION);
    // Registration fails when the class already exists in this process, and Create then returns
    // false.
    if (!::RegisterClassExW(&type)) return false;
    if (Make(0, kClass, WideFromUtf8(kTitle).c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
             CW_USEDEFAULT, CW_USEDEFAULT, 860, 600, nullptr, instance) == nullptr) {
        return false;
    }
    // With no pages nothing is shown and history_ stays empty, so Back, Forward and the browser
    // button stay disabled and WM_SIZE and WM_MOVE write no report.
    if (manual_.empty()) {
        ::SetDlgItemTextW(
            handle(), kPage,
            WideEditLines("No manual\n\nThe manual's pages are not in " + PathText(folder_) + ".")
                .c_str());
    } else {
        // The controls were made on WM_CREATE while the window was made, so Show can draw into
        // kPage here.
        Show(kManualFirstPage);
    }
    ::ShowWindow(handle(), show);
    ::UpdateWindow(handle());
    return true;
}

int HelpWindow::Run() {
    MSG message;
    // GetMessageW returns 0 on WM_QUIT and -1 on failure, and both end the loop.
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Ctrl+F goes to the search box, as in the Linux help program.
        if (message.message == WM_KEYDOWN && message.wParam == 'F' &&
            (::GetKeyState(VK_CONTROL) & 0x8000) != 0) {
            // Checked before IsDialogMessageW, which would otherwise hand the key to the focused
            // control.
            const HWND query = ::GetDlgItem(handle(), kQuery);
            ::SetFocus(query);
            ::SendMessageW(query, EM_SETSEL, 0, -1);
            // Skipping dispatch keeps the F from being typed into whatever control had the focus.
            continue;
        }
        // IsDialogMessageW handles Tab between the WS_TABSTOP controls, the & accelerators, and
        // Enter as a click on the default IDOK Find button.
        if (::IsDialogMessageW(handle(), &message)) continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    // The wParam of WM_QUIT: the 0 posted on WM_DESTROY.
    return static_cast<int>(message.wParam);
}

LRESULT HelpWindow::Receive(UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_CREATE:
            MakeControls();
            return 0;
        case WM_SIZE:
            Layout(LOWORD(l), HIWORD(l));
            // A resize or a move shifts where a link lies on the screen, so the test report is
            // written again.
            if (!history_.empty()) Report(history_[at_]);
            return 0;
        case WM_MOVE:
            if (!history_.empty()) Report(history_[at_]);
            return 0;
        case WM_COMMAND:
            Command(LOWORD(w), HIWORD(w));
            return 0;
        case WM_NOTIFY: {
            const auto* link = reinterpret_cast<const ENLINK*>(l);
            // nmhdr is the first member of ENLINK, so it can be read for any notification; msg is
            // read only once the code is EN_LINK. Only the mouse button's release follows a link,
            // not the press or a move over it.
            if (link->nmhdr.idFrom == kPage && link->nmhdr.code == EN_LINK &&
                link->msg == WM_LBUTTONUP) {
                if (const PageLink* clicked = LinkAt(page_, link->chrg.cpMin))
                    ::PostMessageW(handle(), kFollowLink,
                                   static_cast<WPARAM>(clicked - page_.links.data()), 0);
            }
            return 0;
        }
        case kFollowLink:
            // The index is checked again because the page may have changed since the post. The
            // target is copied because Follow may call Show, which replaces page_ and its links.
            if (w < page_.links.size()) Follow(std::string(page_.links[w].target));
            return 0;
        case WM_DESTROY:
            ::PostQuitMessage(0);
            return 0;
        default:
            return ::DefWindowProcW(handle(), message, w, l);
    }
}

void HelpWindow::MakeControls() {
    // A stock object, which is never deleted.
    font_ = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    const auto make = [this](const wchar_t* type, const char* text, DWORD style, int id,
                             DWORD extra = 0) {
        // Each control is made with zero size and its id as the menu handle, so that GetDlgItem
        // finds it; Layout gives it its place on WM_SIZE.
        const HWND control = ::CreateWindowExW(
            extra, type, WideFromUtf8(text).c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
            handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
        ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    };
    make(L"BUTTON", "&Back", WS_TABSTOP | BS_PUSHBUTTON, kBack);
    make(L"BUTTON", "&Forward", WS_TABSTOP | BS_PUSHBUTTON, kForward);
    make(L"BUTTON", "&Contents", WS_TABSTOP | BS_PUSHBUTTON, kHome);
    make(L"BUTTON", "Open in b&rowser", WS_TABSTOP | BS_PUSHBUTTON, kBrowser);
    make(L"STATIC", "Contents:", SS_LEFT, kContentsLabel);
    make(L"LISTBOX", "", WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, kContents,
         WS_EX_CLIENTEDGE);
    make(L"STATIC", "&Search:", SS_LEFT, kQueryLabel);
    make(L"EDIT", "", WS_TABSTOP | ES_AUTOHSCROLL, kQuery, WS_EX_CLIENTEDGE);
    make(L"BUTTON", "F&ind", WS_TABSTOP | BS_DEFPUSHBUTTON, kFind);
    make(L"LISTBOX", "", WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, kHits,
         WS_EX_CLIENTEDGE);
    make(L"STATIC", "", SS_LEFT | SS_NOPREFIX, kStatus);
    // The page in a RichEdit control, drawn as a document; in a plain edit box as text
    // where Msftedit cannot be loaded.
    const wchar_t* rich = RichEditClass();
    rich_ = rich != nullptr;
    make(rich_ ? rich : L"EDIT", "",
         WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_NOHIDESEL,
         kPage, WS_EX_CLIENTEDGE);
    // Without ENM_LINK the control sends no EN_LINK through WM_NOTIFY, and links on the page could
    // not be clicked.
    if (rich_) ::SendDlgItemMessageW(handle(), kPage, EM_SETEVENTMASK, 0, ENM_LINK);
    // LBS_SORT is not set, so rows stay in manual_'s order and a row number in Command indexes
    // manual_.
    for (const ManualPage& page : manual_) {
        ::SendDlgItemMessageW(handle(), kContents, LB_ADDSTRING, 0,
                              reinterpret_cast<LPARAM>(WideFromUtf8(page.title).c_str()));
    }
    // No page is shown yet, so Back, Forward and the browser button start disabled.
    UpdateButtons();
}

void HelpWindow::Layout(int width, int height) {
    // A window too small gives negative sizes, which are clamped to zero.
    const auto place = [this](int id, int x, int y, int w, int h) {
        ::MoveWindow(::GetDlgItem(handle(), id), x, y, std::max(w, 0), std::max(h, 0), TRUE);
    };
    int x = kMargin;
    // The four buttons run left to right with these widths and a margin between them.
    for (const auto& [id, w] :
         {std::pair{kBack, 70}, {kForward, 70}, {kHome, 80}, {kBrowser, 120}}) {
        place(id, x, kMargin, w, kButtonHeight);
        x += w + kMargin;
    }
    const int top = kMargin * 2 + kButtonHeight;
    const int below = height - top - kMargin;
    // The three labels, the query box and two gaps are taken from the height below the buttons,
    // and the rest is split evenly between the two lists. A client height of 600 gives top 38 and
    // below 556, so contents = (556 - 36 - 24 - 18 - 12) / 2 = 233.
    const int contents = (below - 2 * kLabelHeight - kEditHeight - kLabelHeight - 2 * kMargin) / 2;
    int y = top;
    place(kContentsLabel, kMargin, y, kLeftWidth, kLabelHeight);
    y += kLabelHeight;
    place(kContents, kMargin, y, kLeftWidth, contents);
    y += contents + kMargin;
    place(kQueryLabel, kMargin, y, kLeftWidth, kLabelHeight);
    y += kLabelHeight;
    place(kQuery, kMargin, y, kLeftWidth - kFindWidth - kMargin, kEditHeight);
    place(kFind, kMargin + kLeftWidth - kFindWidth, y, kFindWidth, kEditHeight);
    y += kEditHeight + kMargin;
    // The hits list takes what is left above the status line: at a height of 600, y is 343 and
    // hits is 600 - 6 - 18 - 343 = 233. When the split above is odd, hits is one pixel taller.
    const int hits = height - kMargin - kLabelHeight - y;
    place(kHits, kMargin, y, kLeftWidth, hits);
    place(kStatus, kMargin, y + hits, kLeftWidth, kLabelHeight);
    const int page_x = kMargin * 2 + kLeftWidth;
    place(kPage, page_x, top, width - page_x - kMargin, below);
}

void HelpWindow::Command(int id, int code) {
    switch (id) {
        case kBack:
            // Back and Forward move at_ first and then show with remember false, so history_ is
            // walked, not grown.
            if (code == BN_CLICKED && at_ > 0) Show(history_[--at_], {}, false);
            break;
        case kForward:
            if (code == BN_CLICKED && at_ + 1 < history_.size()) Show(history_[++at_], {}, false);
            break;
        case kHome:
            if (code == BN_CLICKED && !manual_.empty()) Show(kManualFirstPage);
            break;
        case kBrowser:
            if (code == BN_CLICKED) OpenInBrowser();
            break;
        case kFind:
            if (code == BN_CLICKED) Search();
            break;
        case kContents:
            if (code == LBN_SELCHANGE) {
                const LRESULT row = ::SendDlgItemMessageW(handle(), kContents, LB_GETCURSEL, 0, 0);
                // A row of -1 (LB_ERR, no selection) fails this check and nothing is shown.
                if (row >= 0 && static_cast<std::size_t>(row) < manual_.size())
                    Show(manual_[static_cast<std::size_t>(row)].file);
            }
            break;
        case kHits:
            if (code == LBN_SELCHANGE || code == LBN_DBLCLK) {
                const LRESULT row = ::SendDlgItemMessageW(handle(), kHits, LB_GETCURSEL, 0, 0);
                // Rows match hits_ because Search fills the list and hits_ together; the page
                // opens with the hit's found word selected.
                if (row >= 0 && static_cast<std::size_t>(row) < hits_.size()) {
                    const ManualHit& hit = hits_[static_cast<std::size_t>(row)];
                    Show(hit.file, hit.found);
                }
            }
            break;
        default:
            break;
    }
}

void HelpWindow::Show(const std::string& file, const std::string& word, bool remember) {
    const auto page = std::find_if(manual_.begin(), manual_.end(),
                                   [&](const ManualPage& p) { return p.file == file; });
    // A file not in the manual is ignored, and history is left as it was.
    if (page == manual_.end()) return;
    // Showing the page already current adds nothing. Otherwise the pages after at_ are dropped
    // before the push: with history [a, b, c] and at_ 0, showing d gives [a, d] and at_ 1.
    if (remember && (history_.empty() || history_[at_] != file)) {
        history_.resize(history_.empty() ? 0 : at_ + 1);
        history_.push_back(file);
        at_ = history_.size() - 1;
    }
    // The page is read from disk each time it is shown; document_ keeps its parsed text, spans and
    // links for Report and the word search below.
    document_ = ReadDocument(ForSystem(ReadFile(folder_ / TextPath(file)), ThisSystem()));
    const std::string& text = document_.text;
    const HWND view = ::GetDlgItem(handle(), kPage);
    // Only a RichEdit page records links and anchors in page_. A plain box gets only the offsets,
    // so it has nothing to follow.
    if (rich_) {
        page_ = DrawDocument(view, document_);
    } else {
        page_ = {};
        page_.offsets = Utf16Offsets(text);
        ::SetWindowTextW(view, WideEditLines(text).c_str());
    }
    // The contents list and the title follow the page shown.
    ::SendDlgItemMessageW(handle(), kContents, LB_SETCURSEL,
                          static_cast<WPARAM>(page - manual_.begin()), 0);
    ::SetWindowTextW(handle(), WideFromUtf8(std::string(kTitle) + " - " + page->title).c_str());
    // Report selects ranges, resets the selection and scrolls to the top, so it runs before the
    // word is selected.
    Report(file);
    // A byte index into text, or npos when no word is given or none is found.
    const std::size_t at = word.empty() ? std::string::npos : FindWord(text, word);
    if (at != std::string::npos) {
        // Where the word lies in the box's text: UTF-16 units, and in a plain box a CR
        // before each LF.
        const auto line_ends = rich_ ? 0 : std::count(text.begin(), text.begin() + at, '\n');
        // offsets turns a byte index into UTF-16 units. For "ab\ncd" with "cd" at byte 3, a plain
        // box adds the one LF before it, so start is 4 and end is 2 + 4 = 6; a RichEdit page has
        // one CR per LF and needs no shift.
        const auto start = static_cast<LONG>(page_.offsets[at] + line_ends);
        const auto end =
            static_cast<LONG>(page_.offsets[at + word.size()] - page_.offsets[at] + start);
        ::SendMessageW(view, EM_SETSEL, static_cast<WPARAM>(start), end);
        ::SendMessageW(view, EM_SCROLLCARET, 0, 0);
    } else {
        ::SendMessageW(view, EM_SETSEL, 0, 0);
    }
    // The buttons follow the new at_ and history_.
    UpdateButtons();
}

// The pages holding the phrase, then every word, then some (SearchManual); the first is
// shown with what was found in it selected.
void HelpWindow::Search() {
    const std::string words = ControlText(::GetDlgItem(handle(), kQuery));
    hits_ = SearchManual(manual_, words);
    const HWND list = ::GetDlgItem(handle(), kHits);
    ::SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (const ManualHit& hit : hits_)
        ::SendMessageW(list, LB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(WideFromUtf8(hit.title).c_str()));
    // The status tells how many pages were found, or quotes the words when none hold them.
    const std::string status = hits_.empty()       ? "No page holds \"" + words + "\"."
                               : hits_.size() == 1 ? std::string("1 page found.")
                                                   : std::to_string(hits_.size()) + " pages found.";
    ::SetDlgItemTextW(handle(), kStatus, WideFromUtf8(status).c_str());
    // With no hits, the page shown stays as it was.
    if (hits_.empty()) return;
    ::SendMessageW(list, LB_SETCURSEL, 0, 0);
    // Selecting row 0 by message sends no LBN_SELCHANGE, so the first hit is shown here.
    Show(hits_.front().file, hits_.front().found);
}

void HelpWindow::OpenInBrowser() {
    // With no page shown, there is no file to open.
    if (history_.empty()) return;
    // The page's file in the manual's folder is opened, not the text shown, with the folder as the
    // working directory.
    const fs::path page = folder_ / TextPath(history_[at_]);
    const auto result = reinterpret_cast<INT_PTR>(
        ::ShellExecuteW(handle(), L"open", page.c_str(), nullptr, folder_.c_str(), SW_SHOWNORMAL));
    // 32 and below is a failure, which would otherwise pass without a sign.
    if (result > 32) return;
    // Both codes mean that no program is associated with the file's type; any other code is
    // reported by its number.
    const std::string why = result == SE_ERR_NOASSOC || result == SE_ERR_ASSOCINCOMPLETE
                                ? "no program is set to open web pages"
                                : "Windows gave error " + std::to_string(result);
    ::MessageBoxW(handle(),
                  WideFromUtf8("The page could not be opened in a browser: " + why +
                               ".\n\nIts file is " + PathText(page))
                      .c_str(),
                  L"Visual Quom++ Help", MB_OK | MB_ICONWARNING);
}

void HelpWindow::Follow(const std::string& target) {
    // Targets that IsOutsideLink accepts go to the shell, and the result of ShellExecuteW is not
    // checked.
    if (IsOutsideLink(target)) {
        ::ShellExecuteW(handle(), L"open", WideFromUtf8(target).c_str(), nullptr, nullptr,
                        SW_SHOWNORMAL);
        return;
    }
    const LinkTarget where = SplitTarget(target);
    // A target naming another file shows that page first and remembers it for Back; a target with
    // only an anchor stays on the page shown.
    if (!where.file.empty() && where.file != history_[at_]) Show(where.file);
    // page_ now holds the anchors of the page just shown. The first anchor with the name is used,
    // and an unknown name leaves the view where it was.
    for (const PageAnchor& anchor : page_.anchors) {
        if (anchor.name == where.anchor) {
            ScrollToPlace(::GetDlgItem(handle(), kPage), anchor.at);
            break;
        }
    }
}

void HelpWindow::Report(const std::string& file) const {
    const wchar_t* report = _wgetenv(L"QUOM_HELP_REPORT");
    // Runs only when QUOM_HELP_REPORT is set and the page is a RichEdit control, since the formats
    // read below need one.
    if (report == nullptr || !rich_) return;
    const HWND view = ::GetDlgItem(handle(), kPage);
    // Reads the format of a range by selecting it, which is why the selection is reset before the
    // report is written.
    const auto format_at = [view](LONG begin, LONG end) {
        CHARRANGE range{begin, end};
        ::SendMessageW(view, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
        CHARFORMAT2W format = {};
        format.cbSize = sizeof format;
        ::SendMessageW(view, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
        return format;
    };
    // One line per item: the page, then the first heading and the body as a bold flag (1 or 0) and
    // a size in twips, then a link's screen x and y and its target.
    std::string lines = "page " + file + "\n";
    for (const TextSpan& span : document_.spans) {
        // Only the first heading span is reported.
        if (span.heading == 0) continue;
        const CHARFORMAT2W heading = format_at(static_cast<LONG>(page_.offsets[span.begin]),
                                               static_cast<LONG>(page_.offsets[span.end]));
        lines += "heading " + std::to_string((heading.dwEffects & CFE_BOLD) != 0) + " " +
                 std::to_string(heading.yHeight) + "\n";
        break;
    }
    // The body: the first letter no span or link covers.
    const auto covered = [this](std::size_t i) {
        return std::any_of(document_.spans.begin(), document_.spans.end(),
                           [i](const TextSpan& s) { return i >= s.begin && i < s.end; }) ||
               std::any_of(document_.links.begin(), document_.links.end(),
                           [i](const TextLink& k) { return i >= k.begin && i < k.end; });
    };
    std::size_t plain = 0;
    // The scan stops at the last character, so a page with no uncovered letter reports the format
    // of its last character.
    while (plain + 1 < document_.text.size() &&
           (covered(plain) || std::isalpha(static_cast<unsigned char>(document_.text[plain])) == 0))
        ++plain;
    const CHARFORMAT2W body = format_at(static_cast<LONG>(page_.offsets[plain]),
                                        static_cast<LONG>(page_.offsets[plain]) + 1);
    lines += "body " + std::to_string((body.dwEffects & CFE_BOLD) != 0) + " " +
             std::to_string(body.yHeight) + "\n";
    for (const PageLink& link : page_.links) {
        // Only a link naming a file is reported; links to an anchor on the same page are skipped.
        if (SplitTarget(link.target).file.empty()) continue;
        POINTL at = {};
        ::SendMessageW(view, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&at),
                       (link.begin + link.end) / 2);
        // EM_POSFROMCHAR gives the top left of the link's middle character; 6 pixels lower lands
        // inside the line, and the point is then turned into screen coordinates.
        POINT screen{at.x, at.y + 6};
        ::ClientToScreen(view, &screen);
        lines += "link " + std::to_string(screen.x) + " " + std::to_string(screen.y) + " " +
                 link.target + "\n";
        break;
    }
    ::SendMessageW(view, EM_SETSEL, 0, 0);
    // Undoes the selections made above and puts the page back at its top.
    ScrollToPlace(view, 0);
    // Whole or not at all: written beside and then put in place.
    const fs::path path(report);
    fs::path part = path;
    part += L".part";
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the move.
    std::ofstream(part, std::ios::binary) << lines;
    ::MoveFileExW(part.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

// Back needs a page before at_, Forward one after it, and the browser button any page shown.
void HelpWindow::UpdateButtons() {
    ::EnableWindow(::GetDlgItem(handle(), kBack), at_ > 0);
    ::EnableWindow(::GetDlgItem(handle(), kForward), at_ + 1 < history_.size());
    ::EnableWindow(::GetDlgItem(handle(), kBrowser), !history_.empty());
}

}  // namespace quom
