/*
 * Creates the system window for each Window object, registering each window class by name on first
 * use. Every message goes through Receive, which calls the virtual Handle inside RunHandler, so
 * exceptions end in the report set by SetHandlerErrorReport instead of leaving the window
 * procedure. PlaceClientArea and CentreOnScreen position windows by their client area or within
 * the screen's work area.
 */
#include "editor/shell/win32/widgets/window.h"

#include <set>
#include <stdexcept>

namespace quom {

namespace {

// A function-local static, so the report exists before any window uses it, whatever order the
// program's statics are built in.
std::function<void()>& HandlerErrorReport() {
    static std::function<void()> report;
    return report;
}

void RegisterOnce(const WindowClass& type) {
    static std::set<std::wstring> registered;
    // Registration is keyed by name alone: a later WindowClass with the same name but another
    // cursor or background gets the first one's settings.
    if (!registered.insert(type.name).second) return;
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.style = type.redraw_on_size ? CS_HREDRAW | CS_VREDRAW : 0;
    window_class.lpfnWndProc = ::DefWindowProcW;
    window_class.hInstance = ProgramInstance();
    window_class.hCursor = ::LoadCursorW(nullptr, type.cursor);
    window_class.hIcon = ::LoadIconW(ProgramInstance(), L"QUOM");
    // A system colour index + 1 cast to a brush, as RegisterClassExW accepts; 0 leaves the class
    // without a background brush.
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(type.background));
    window_class.lpszClassName = type.name;
    ::RegisterClassExW(&window_class);
}

}  // namespace

void SetHandlerErrorReport(std::function<void()> report) {
    HandlerErrorReport() = std::move(report);
}

void RunHandler(const std::function<void()>& handler) noexcept {
    try {
        handler();
    } catch (...) {
        // The inner try keeps RunHandler noexcept: an exception escaping here would call
        // std::terminate.
        try {
            if (HandlerErrorReport()) HandlerErrorReport()();
        } catch (...) {
            // Reporting failed too (no memory for the box): the handler ends silently.
        }
    }
}

HINSTANCE ProgramInstance() {
    return ::GetModuleHandleW(nullptr);
}

void Window::Create(const WindowClass& type, DWORD style, DWORD ex_style, const std::wstring& title,
                    int x, int y, int width, int height, HWND parent) {
    RegisterOnce(type);
    // The class's procedure is the system's until the window is made and bound: the
    // messages of its creation come while the object is still being built, and go to
    // the system alone.
    const HWND window = ::CreateWindowExW(ex_style, type.name, title.c_str(), style, x, y, width,
                                          height, parent, nullptr, ProgramInstance(), nullptr);
    // Creation failure throws, so a Window is never left unbound. Inside a handler the throw ends
    // in RunHandler.
    if (window == nullptr) throw std::runtime_error("The system made no window");
    Bind(window);
}

LRESULT Window::Handle(UINT message, WPARAM w, LPARAM l) {
    return Default(message, w, l);
}

LRESULT Window::PaintWith(const std::function<void(HDC)>& paint) {
    PAINTSTRUCT area;
    HDC dc = ::BeginPaint(handle(), &area);
    // If paint throws, EndPaint is skipped; Receive then validates the window instead.
    paint(dc);
    ::EndPaint(handle(), &area);
    return 0;
}

LRESULT Window::Receive(UINT message, WPARAM w, LPARAM l) {
    LRESULT result = 0;
    // handled stays false only when Handle threw; result then stays 0.
    bool handled = false;
    RunHandler([&] {
        result = Handle(message, w, l);
        handled = true;
    });
    // A painting that failed is over all the same, or it would be asked for again at
    // once, and fail again.
    if (!handled && message == WM_PAINT) ::ValidateRect(handle(), nullptr);
    return result;
}

void PlaceClientArea(HWND window, int left, int top, int width, int height) {
    RECT frame{0, 0, width, height};
    // AdjustWindowRectEx grows the rect by the frame and caption of the window's actual styles.
    // Example: client 300 x 200 with a 3-pixel frame and a 20-pixel caption becomes
    // {-3,-23,303,203}, a 306 x 226 window placed at (left - 3, top - 23).
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE));
    const auto ex_style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE));
    ::AdjustWindowRectEx(&frame, style, FALSE, ex_style);
    ::SetWindowPos(window, nullptr, left + frame.left, top + frame.top, frame.right - frame.left,
                   frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CentreOnScreen(HWND window) {
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    RECT frame{};
    ::GetWindowRect(window, &frame);
    // Centres the whole frame within the work area. A window larger than the work area gets a
    // negative offset and hangs over both sides.
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    ::SetWindowPos(window, nullptr, work.left + (work.right - work.left - width) / 2,
                   work.top + (work.bottom - work.top - height) / 2, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace quom
