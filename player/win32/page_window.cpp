#include "page_window.h"

#include <shellapi.h>

#include <algorithm>

#include "page_loading.h"
#include "win32_text.h"

namespace quom {

namespace {

constexpr const wchar_t* kWindowClass = L"QuomPlayerPage";
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
// The clock labels are brought up to date this often.
constexpr UINT_PTR kClockTimer = 1;
constexpr UINT kClockTickMs = 500;
// A page larger than this each way is shown cut to it; no screen is larger.
constexpr int kLargestSide = 16384;
// A label is as large as its caption plus four border widths each way.
constexpr int kLabelBorders = 4;
constexpr const char* kTimeCaption = "V_Time";
constexpr const char* kDateCaption = "V_Date";

COLORREF ToColorRef(Colour colour) {
    if (IsSystemColour(colour)) return ::GetSysColor(SystemColourIndex(colour));
    return RGB(RedOf(colour), GreenOf(colour), BlueOf(colour));
}

void FillWith(HDC dc, const RECT& rect, COLORREF colour) {
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(dc, &rect, brush);
    ::DeleteObject(brush);
}

void Line(HDC dc, int x1, int y1, int x2, int y2) {
    ::MoveToEx(dc, x1, y1, nullptr);
    ::LineTo(dc, x2, y2);
}

// A raised edge one pixel wide: light at the top and left, dark at the bottom and
// right, as the Linux player draws it.
void RaisedEdge(HDC dc, const RECT& r) {
    if (r.right - r.left < 1 || r.bottom - r.top < 1) return;
    HPEN light = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    HPEN dark = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ old = ::SelectObject(dc, light);
    const int right = r.right - 1;
    const int bottom = r.bottom - 1;
    Line(dc, r.left, r.top, right + 1, r.top);
    Line(dc, r.left, r.top, r.left, bottom + 1);
    ::SelectObject(dc, dark);
    Line(dc, r.left, bottom, right + 1, bottom);
    Line(dc, right, r.top, right, bottom + 1);
    ::SelectObject(dc, old);
    ::DeleteObject(light);
    ::DeleteObject(dark);
}

std::wstring ClockText(const char* caption) {
    wchar_t text[128] = {};
    if (std::string_view(caption) == kTimeCaption) {
        ::GetTimeFormatW(LOCALE_USER_DEFAULT, 0, nullptr, nullptr, text, 128);
    } else {
        ::GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, text, 128);
    }
    return text;
}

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

}  // namespace

PageWindow::PageWindow() = default;

PageWindow::~PageWindow() {
    runner_.reset();
    for (auto& [points, font] : fonts_) ::DeleteObject(font);
    if (window_ != nullptr) {
        // Gone without ending the message loop: a box may still follow (the first page's
        // failure), and a quit message would close it at once.
        ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        ::DestroyWindow(window_);
    }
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
    window_ = ::CreateWindowExW(0, kWindowClass, title.c_str(), kWindowStyle, CW_USEDEFAULT,
                                CW_USEDEFAULT, 100, 100, nullptr, nullptr, instance, this);
    return window_ != nullptr;
}

void PageWindow::Attach(Devices devices) {
    runner_ = std::make_unique<ActionRunner>(*this, devices, files_);
}

LRESULT CALLBACK PageWindow::Procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<PageWindow*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->window_ = window;
    }
    auto* self = reinterpret_cast<PageWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) return ::DefWindowProcW(window, message, w, l);
    return self->Handle(message, w, l);
}

LRESULT PageWindow::Handle(UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = ::BeginPaint(window_, &paint);
            Paint(dc);
            ::EndPaint(window_, &paint);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;  // the painting covers everything
        case WM_LBUTTONDOWN: {
            pressed_ = ItemAt({static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l))});
            if (pressed_ != nullptr) ::SetCapture(window_);
            return 0;
        }
        case WM_LBUTTONUP: {
            const Shown* pressed = pressed_;
            pressed_ = nullptr;
            ::ReleaseCapture();
            const Shown* released =
                ItemAt({static_cast<short>(LOWORD(l)), static_cast<short>(HIWORD(l))});
            if (pressed != nullptr && pressed == released && runner_) {
                runner_->Run(released->item->name, released->item->action);
            }
            return 0;
        }
        case WM_SETCURSOR: {
            if (LOWORD(l) != HTCLIENT) break;
            POINT point;
            ::GetCursorPos(&point);
            ::ScreenToClient(window_, &point);
            const LPCWSTR shape = ItemAt(point) != nullptr ? reinterpret_cast<LPCWSTR>(IDC_HAND)
                                                           : reinterpret_cast<LPCWSTR>(IDC_ARROW);
            ::SetCursor(::LoadCursorW(nullptr, shape));
            return TRUE;
        }
        case WM_TIMER: {
            if (w == kClockTimer) {
                ::InvalidateRect(window_, nullptr, FALSE);
                return 0;
            }
            ::KillTimer(window_, w);
            const auto found = timers_.find(w);
            if (found == timers_.end()) return 0;
            std::function<void()> then = std::move(found->second);
            timers_.erase(found);
            then();
            return 0;
        }
        case WM_CLOSE:
            ::DestroyWindow(window_);
            return 0;
        case WM_DESTROY:
            window_ = nullptr;
            ::PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return ::DefWindowProcW(window_, message, w, l);
}

HFONT PageWindow::Font(int points) {
    points = std::max(points, 1);
    const auto found = fonts_.find(points);
    if (found != fonts_.end()) return found->second;
    HDC screen = ::GetDC(nullptr);
    const int height = -::MulDiv(points, ::GetDeviceCaps(screen, LOGPIXELSY), 72);
    ::ReleaseDC(nullptr, screen);
    HFONT font = ::CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                               OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                               VARIABLE_PITCH | FF_ROMAN, L"Times New Roman");
    fonts_[points] = font;
    return font;
}

std::wstring PageWindow::Caption(const PageItem& item) const {
    if (item.kind == ItemKind::Label &&
        (item.caption == kTimeCaption || item.caption == kDateCaption)) {
        return ClockText(item.caption.c_str());
    }
    return WideFromPageText(item.caption);
}

void PageWindow::PlaceLabels(HDC dc) {
    for (Shown& shown : items_) {
        if (shown.item->kind != ItemKind::Label) continue;
        const std::wstring caption = Caption(*shown.item);
        HGDIOBJ old = ::SelectObject(dc, Font(shown.item->font_size));
        SIZE extent{};
        ::GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &extent);
        TEXTMETRICW metrics{};
        ::GetTextMetricsW(dc, &metrics);
        ::SelectObject(dc, old);
        shown.place.right = shown.place.left + extent.cx + kLabelBorders;
        shown.place.bottom = shown.place.top + metrics.tmHeight + kLabelBorders;
    }
}

// Buttons and labels both centre their caption, in the item's font, on one line.
void PageWindow::DrawCaption(HDC dc, const Shown& shown) {
    HGDIOBJ old = ::SelectObject(dc, Font(shown.item->font_size));
    ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
    std::wstring caption = Caption(*shown.item);
    RECT text = shown.place;
    ::DrawTextW(dc, caption.data(), static_cast<int>(caption.size()), &text,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    ::SelectObject(dc, old);
}

void PageWindow::Paint(HDC target) {
    RECT client;
    ::GetClientRect(window_, &client);
    HDC dc = ::CreateCompatibleDC(target);
    HBITMAP canvas = ::CreateCompatibleBitmap(target, std::max<LONG>(client.right, 1),
                                              std::max<LONG>(client.bottom, 1));
    HGDIOBJ old_canvas = ::SelectObject(dc, canvas);
    FillWith(dc, client, page_ ? ToColorRef(page_->colour()) : ::GetSysColor(COLOR_BTNFACE));
    PlaceLabels(dc);
    ::SetBkMode(dc, TRANSPARENT);
    for (const Shown& shown : items_) {
        const PageItem& item = *shown.item;
        switch (item.kind) {
            case ItemKind::Picture:
                shown.picture.Draw(dc, shown.place);
                break;
            case ItemKind::Button: {
                FillWith(dc, shown.place, ::GetSysColor(COLOR_BTNFACE));
                RaisedEdge(dc, shown.place);
                RECT inner = shown.place;
                ::InflateRect(&inner, -1, -1);
                RaisedEdge(dc, inner);
                DrawCaption(dc, shown);
                break;
            }
            case ItemKind::Label: {
                FillWith(dc, shown.place, ToColorRef(item.colour()));
                DrawCaption(dc, shown);
                break;
            }
        }
    }
    ::BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    ::SelectObject(dc, old_canvas);
    ::DeleteObject(canvas);
    ::DeleteDC(dc);
}

const PageWindow::Shown* PageWindow::ItemAt(POINT point) const {
    // The last drawn is on top.
    for (auto shown = items_.rbegin(); shown != items_.rend(); ++shown) {
        if (::PtInRect(&shown->place, point)) return &*shown;
    }
    return nullptr;
}

Answer PageWindow::ShowPage(const std::filesystem::path& file) {
    LoadedPage loaded = LoadPage(file);
    if (!loaded.page) return Answer::Error(loaded.error);
    // The old page goes now, with its pictures: an action showing page after page must
    // not keep every one until it ends.
    pressed_ = nullptr;
    items_.clear();
    page_ = std::move(loaded.page);
    has_clock_ = false;
    for (ItemKind kind : {ItemKind::Picture, ItemKind::Button, ItemKind::Label}) {
        for (int id = 1; id <= kItemsPerKind; ++id) {
            const PageItem& item = page_->Item(kind, id);
            if (item.top == kHiddenTop) continue;
            Shown shown{&item, {item.left, item.top, item.left, item.top}, {}};
            if (kind == ItemKind::Picture) {
                shown.place.right += std::max(item.picture.width, 0);
                shown.place.bottom += std::max(item.picture.height, 0);
                shown.picture = PictureBitmap(item.picture);
            } else if (kind == ItemKind::Button) {
                shown.place.right += std::max(item.width, 0);
                shown.place.bottom += std::max(item.height, 0);
            } else if (item.caption == kTimeCaption || item.caption == kDateCaption) {
                has_clock_ = true;
            }
            items_.push_back(std::move(shown));
        }
    }
    if (has_clock_) {
        ::SetTimer(window_, kClockTimer, kClockTickMs, nullptr);
    } else {
        ::KillTimer(window_, kClockTimer);
    }
    RECT frame{0, 0, std::clamp(page_->width, 1, kLargestSide),
               std::clamp(page_->height, 1, kLargestSide)};
    ::AdjustWindowRectEx(&frame, kWindowStyle, FALSE, 0);
    ::SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::InvalidateRect(window_, nullptr, FALSE);
    page_folder_ = file.parent_path();
    return Answer::Ok();
}

void PageWindow::Box(std::wstring text, UINT icon, std::function<void()> closed) {
    // From the event loop, so that the statement that asked returns first; the box's own
    // loop keeps the window drawn, its clock and its sounds going.
    After(0, [this, text = std::move(text), icon, closed = std::move(closed)] {
        const std::wstring title = WideFromUtf8(kPlayerTitle);
        ::MessageBoxW(window_, text.c_str(), title.c_str(), MB_OK | icon);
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
    ::ShowWindow(window_, SW_MINIMIZE);
    return Answer::Ok();
}

void PageWindow::Beep() {
    ::MessageBeep(MB_OK);
}

void PageWindow::Exit() {
    if (window_ != nullptr) ::PostMessageW(window_, WM_CLOSE, 0, 0);
}

void PageWindow::After(int ms, std::function<void()> then) {
    if (window_ == nullptr) return;
    const UINT_PTR id = next_timer_++;
    timers_[id] = std::move(then);
    ::SetTimer(window_, id, static_cast<UINT>(std::max(ms, 0)), nullptr);
}

Answer PageWindow::Open(const std::filesystem::path& file, const std::filesystem::path& folder) {
    const auto result = reinterpret_cast<INT_PTR>(
        ::ShellExecuteW(window_, L"open", file.c_str(), nullptr, folder.c_str(), SW_SHOWNORMAL));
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
        ::ShellExecuteW(window_, L"open", program.c_str(), line.empty() ? nullptr : line.c_str(),
                        folder.c_str(), SW_SHOWNORMAL));
    if (result > 32) return Answer::Ok();
    return ShellFailure(result, program);
}

}  // namespace quom
