#include "player/win32/page_window.h"

#include <oleacc.h>
#include <shellapi.h>

#include <algorithm>

#include "editor/page/page_access.h"
#include "editor/page/page_showing.h"
#include "player/core/page_loading.h"
#include "windows/shared/win32_text.h"

namespace quom {

namespace {

constexpr const wchar_t* kWindowClass = L"QuomPlayerPage";
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
// The timer that paints the clock labels again.
constexpr UINT_PTR kClockTimer = 1;

// One argument of a command line as the program's C run-time splits it again.
std::wstring Quoted(const std::wstring& word) {
    if (!word.empty() && word.find_first_of(L" \t\"") == std::wstring::npos) return word;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : word) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') backslashes = backslashes * 2 + 1;
        quoted.append(backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

Answer ShellFailure(INT_PTR result, const std::filesystem::path& what) {
    switch (result) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return Answer::Error("no program " + ShownPath(what) +
                                 " in the page's folder or on the search path");
        case SE_ERR_NOASSOC:
            return Answer::Error("no application opens " + ShownPath(what));
        default:
            return Answer::Error("cannot start " + ShownPath(what));
    }
}

// Where a mouse message's point lies in the client area.
POINT ClientPoint(LPARAM l) {
    return {static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l))};
}

}  // namespace

PageWindow::PageWindow() = default;

PageWindow::~PageWindow() {
    runner_.reset();
    // Gone without ending the message loop: a box may still follow (the first page's
    // failure), and a quit message would close it at once.
    DestroyUnheard();
}

bool PageWindow::Create(HINSTANCE instance) {
    WNDCLASSEXW type{};
    type.cbSize = sizeof type;
    type.lpfnWndProc = Procedure;
    type.hInstance = instance;
    type.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    type.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(1));
    type.lpszClassName = kWindowClass;
    ::RegisterClassExW(&type);
    const std::wstring title = WideFromUtf8(kPlayerTitle);
    return Make(0, kWindowClass, title.c_str(), kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT, 100,
                100, nullptr, instance) != nullptr;
}

void PageWindow::Attach(Devices devices) {
    runner_ = std::make_unique<ActionRunner>(*this, devices, files_);
}

LRESULT PageWindow::Receive(UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_PAINT:
            Paint();
            return 0;
        case WM_ERASEBKGND:
            return 1;  // the painting covers everything
        case WM_SIZE:
            ::InvalidateRect(handle(), nullptr, FALSE);
            return 0;
        case WM_KEYDOWN:
            if (Key(w, (l & (1 << 30)) != 0)) return 0;
            break;
        case WM_GETOBJECT:
            if (const LRESULT answer = accessibility_.Answer(w, l); answer != 0) return answer;
            break;
        case WM_LBUTTONDOWN:
            ButtonDown(ClientPoint(l));
            return 0;
        case WM_LBUTTONUP:
            ButtonUp(ClientPoint(l));
            return 0;
        case WM_SETCURSOR:
            if (LOWORD(l) != HTCLIENT) break;
            ShowCursorShape();
            return TRUE;
        case WM_TIMER:
            TimerFired(w);
            return 0;
        case WM_CLOSE:
            ::DestroyWindow(handle());
            return 0;
        case WM_DESTROY:
            ::PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return ::DefWindowProcW(handle(), message, w, l);
}

void PageWindow::Paint() {
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(handle(), &paint);
    RECT client;
    ::GetClientRect(handle(), &client);
    if (drawing_) {
        const PageItem* focus = focus_ >= 0 ? focus_order_[focus_] : nullptr;
        drawing_->Paint(dc, client, Fit(), focus);
    } else {
        ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
    }
    ::EndPaint(handle(), &paint);
}

void PageWindow::ButtonDown(POINT point) {
    pressed_ = ItemAt(point);
    if (pressed_ != nullptr) ::SetCapture(handle());
}

// A click runs an item when the button goes up over the item it went down on.
void PageWindow::ButtonUp(POINT point) {
    const PageItem* pressed = pressed_;
    pressed_ = nullptr;
    ::ReleaseCapture();
    const PageItem* released = ItemAt(point);
    if (pressed != nullptr && pressed == released) Press(*released);
}

// A hand over an item that runs on a click, the arrow elsewhere.
void PageWindow::ShowCursorShape() const {
    POINT point;
    ::GetCursorPos(&point);
    ::ScreenToClient(handle(), &point);
    const LPCWSTR shape = ItemAt(point) != nullptr ? reinterpret_cast<LPCWSTR>(IDC_HAND)
                                                   : reinterpret_cast<LPCWSTR>(IDC_ARROW);
    ::SetCursor(::LoadCursorW(nullptr, shape));
}

// The clock's timer repeats; every other one is an After, run once.
void PageWindow::TimerFired(UINT_PTR id) {
    if (id == kClockTimer) {
        ::InvalidateRect(handle(), nullptr, FALSE);
        return;
    }
    ::KillTimer(handle(), id);
    const auto found = timers_.find(id);
    if (found == timers_.end()) return;
    std::function<void()> then = std::move(found->second);
    timers_.erase(found);
    then();
}

PageFit PageWindow::Fit() const {
    if (!page_) return {};
    const int width = ShownPageSide(page_->width), height = ShownPageSide(page_->height);
    // The window is sized to the page; where the system keeps it larger (a page
    // narrower than a window can be), the page stays at its top left as it always was.
    if (!full_screen_.on()) return {1.0, 0, 0, width, height};
    RECT client{};
    ::GetClientRect(handle(), &client);
    return FitPage(width, height, client.right, client.bottom);
}

const PageItem* PageWindow::ItemAt(POINT point) const {
    int x = 0, y = 0;
    if (!drawing_ || !Fit().ToPage(point.x, point.y, x, y)) return nullptr;
    return drawing_->ItemAt({x, y});
}

void PageWindow::Press(const PageItem& item) {
    if (runner_) runner_->Run(item.name, item.action);
}

bool PageWindow::Key(WPARAM key, bool repeated) {
    switch (key) {
        case VK_F11:
            // A key held down toggles once, and runs an item once, as a click does.
            if (!repeated) SetFullScreen(!full_screen_.on());
            return true;
        case VK_ESCAPE:
            // Never ends the page: only leaves full screen.
            SetFullScreen(false);
            return true;
        case VK_TAB:
            MoveFocus(::GetKeyState(VK_SHIFT) < 0);
            return true;
        case VK_RETURN:
        case VK_SPACE:
            if (focus_ < 0) return false;
            if (!repeated) Press(*focus_order_[focus_]);
            return true;
        default:
            return false;
    }
}

void PageWindow::MoveFocus(bool back) {
    const int count = static_cast<int>(focus_order_.size());
    if (count == 0) return;
    if (focus_ < 0) {
        focus_ = back ? count - 1 : 0;
    } else {
        focus_ = (focus_ + (back ? count - 1 : 1)) % count;
    }
    ::InvalidateRect(handle(), nullptr, FALSE);
    accessibility_.FocusMoved(FocusedChild());
}

void PageWindow::SetFullScreen(bool on) {
    if (on == full_screen_.on()) return;
    if (on) {
        full_screen_.Enter(handle());
    } else {
        full_screen_.Leave(handle());
        SizeToPage();  // a page shown meanwhile has a size of its own
    }
    ::InvalidateRect(handle(), nullptr, FALSE);
}

void PageWindow::SizeToPage() {
    if (!page_ || full_screen_.on()) return;
    RECT frame{0, 0, ShownPageSide(page_->width), ShownPageSide(page_->height)};
    ::AdjustWindowRectEx(&frame, kWindowStyle, FALSE, 0);
    ::SetWindowPos(handle(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::vector<AccessibleItem> PageWindow::AccessibleItems() const {
    std::vector<AccessibleItem> items;
    if (!drawing_) return items;
    const PageFit fit = Fit();
    for (const PageItem* item : reading_) {
        AccessibleItem read;
        read.focusable = TakesFocus(*item);
        read.role = read.focusable                  ? ROLE_SYSTEM_PUSHBUTTON
                    : item->kind == ItemKind::Label ? ROLE_SYSTEM_STATICTEXT
                                                    : ROLE_SYSTEM_GRAPHIC;
        // A clock label is read as what it shows.
        read.name = item->kind == ItemKind::Label && !item->caption.empty()
                        ? ShownCaption(*item)
                        : WideFromPageText(AccessibleName(*item));
        read.screen = ScaledRect(drawing_->PlaceOf(*item), fit);
        ::MapWindowPoints(handle(), nullptr, reinterpret_cast<POINT*>(&read.screen), 2);
        items.push_back(std::move(read));
    }
    return items;
}

int PageWindow::FocusedChild() const {
    if (focus_ < 0) return 0;
    const auto found = std::find(reading_.begin(), reading_.end(), focus_order_[focus_]);
    return found == reading_.end() ? 0 : static_cast<int>(found - reading_.begin()) + 1;
}

void PageWindow::PressChild(int child) {
    if (child < 1 || child > static_cast<int>(reading_.size())) return;
    // From the event loop, so that the screen reader's call returns first; the page
    // may be another by then.
    const PageItem* item = reading_[child - 1];
    After(0, [this, item, shown = pages_shown_] {
        if (pages_shown_ == shown) Press(*item);
    });
}

Answer PageWindow::ShowPage(const std::filesystem::path& file) {
    LoadedPage loaded = LoadPage(file);
    if (!loaded.page) return Answer::Error(loaded.error);
    // The old page goes now, with its pictures: an action showing page after page must
    // not keep every one until it ends.
    ++pages_shown_;
    pressed_ = nullptr;
    focus_order_.clear();
    focus_ = -1;
    reading_.clear();
    drawing_.reset();
    page_ = std::move(loaded.page);
    drawing_ = std::make_unique<PageDrawing>(*page_);
    focus_order_ = FocusOrder(*page_);
    reading_ = ReadingOrder(*page_);
    if (drawing_->has_clock()) {
        ::SetTimer(handle(), kClockTimer, kClockTickMs, nullptr);
    } else {
        ::KillTimer(handle(), kClockTimer);
    }
    SizeToPage();
    ::InvalidateRect(handle(), nullptr, FALSE);
    accessibility_.ItemsChanged();
    page_folder_ = file.parent_path();
    return Answer::Ok();
}

void PageWindow::Box(std::wstring text, UINT icon, std::function<void()> closed) {
    // From the event loop, so that the statement that asked returns first; the box's own
    // loop keeps the window drawn, its clock and its sounds going.
    After(0, [this, text = std::move(text), icon, closed = std::move(closed)] {
        // Titled as the window is: by the show.
        std::wstring title(static_cast<std::size_t>(::GetWindowTextLengthW(handle())) + 1, L'\0');
        title.resize(static_cast<std::size_t>(
            std::max(::GetWindowTextW(handle(), title.data(), static_cast<int>(title.size())), 0)));
        ::MessageBoxW(handle(), text.c_str(), title.c_str(), MB_OK | icon);
        closed();
    });
}

void PageWindow::ShowMessage(std::string_view page_text, std::function<void()> closed) {
    Box(WideFromPageText(page_text), 0, std::move(closed));
}

void PageWindow::ShowFailure(const std::string& text, std::function<void()> closed) {
    Box(WideFromUtf8(text), MB_ICONERROR, std::move(closed));
}

Answer PageWindow::Minimize() {
    ::ShowWindow(handle(), SW_MINIMIZE);
    return Answer::Ok();
}

void PageWindow::Beep() {
    ::MessageBeep(MB_OK);
}

void PageWindow::Exit() {
    if (handle() != nullptr) ::PostMessageW(handle(), WM_CLOSE, 0, 0);
}

void PageWindow::After(int ms, std::function<void()> then) {
    if (handle() == nullptr) return;
    const UINT_PTR id = next_timer_++;
    timers_[id] = std::move(then);
    ::SetTimer(handle(), id, static_cast<UINT>(std::max(ms, 0)), nullptr);
}

Answer PageWindow::Open(const std::filesystem::path& file, const std::filesystem::path& folder) {
    const auto result = reinterpret_cast<INT_PTR>(
        ::ShellExecuteW(handle(), L"open", file.c_str(), nullptr, folder.c_str(), SW_SHOWNORMAL));
    if (result > 32) return Answer::Ok();
    return ShellFailure(result, file);
}

Answer PageWindow::StartProgram(const std::filesystem::path& program,
                                const std::vector<std::string>& arguments,
                                const std::filesystem::path& folder) {
    std::wstring line;
    for (const std::string& argument : arguments) {
        if (!line.empty()) line += L' ';
        line += Quoted(WideFromUtf8(argument));
    }
    const auto result = reinterpret_cast<INT_PTR>(
        ::ShellExecuteW(handle(), L"open", program.c_str(), line.empty() ? nullptr : line.c_str(),
                        folder.c_str(), SW_SHOWNORMAL));
    if (result > 32) return Answer::Ok();
    return ShellFailure(result, program);
}

}  // namespace quom
