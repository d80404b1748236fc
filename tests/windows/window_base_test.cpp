// A window bound to its object: the object hears the window's own creation, hears
// nothing once the window is gone or let go, and is found again when WindowBase is not
// its first base.
#include "windows/shared/window_base.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quom {
namespace {

constexpr wchar_t kBoundClass[] = L"QuomWindowBaseTest";
constexpr wchar_t kPlainClass[] = L"QuomWindowBaseTestPlain";
constexpr UINT kProbe = WM_APP + 1;

// Another base before WindowBase, so that the object's address and its WindowBase's
// differ.
struct Ballast {
    virtual ~Ballast() = default;
    std::string weight = "ballast";
};

class Recorder final : public Ballast, public WindowBase {
  public:
    static void RegisterClasses() {
        WNDCLASSEXW type{};
        type.cbSize = sizeof type;
        type.lpfnWndProc = Procedure;
        type.hInstance = ::GetModuleHandleW(nullptr);
        type.lpszClassName = kBoundClass;
        ::RegisterClassExW(&type);
        type.lpfnWndProc = ::DefWindowProcW;
        type.lpszClassName = kPlainClass;
        ::RegisterClassExW(&type);
    }

    HWND MakeBound() {
        return Make(0, kBoundClass, L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                    ::GetModuleHandleW(nullptr));
    }
    using WindowBase::Bind;
    using WindowBase::DestroyUnheard;

    std::vector<UINT> heard;
    HWND handle_at_create = nullptr;

  private:
    LRESULT Receive(UINT message, WPARAM w, LPARAM l) override {
        heard.push_back(message);
        if (message == WM_CREATE) handle_at_create = handle();
        if (message == kProbe) return 42;
        return ::DefWindowProcW(handle(), message, w, l);
    }
};

bool Heard(const Recorder& recorder, UINT message) {
    for (UINT m : recorder.heard) {
        if (m == message) return true;
    }
    return false;
}

class WindowBaseTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { Recorder::RegisterClasses(); }
};

TEST_F(WindowBaseTest, AMadeWindowIsHeardFromItsCreationToItsDestruction) {
    Recorder recorder;
    const HWND window = recorder.MakeBound();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(recorder.handle(), window);
    EXPECT_EQ(recorder.handle_at_create, window);
    EXPECT_EQ(::SendMessageW(window, kProbe, 0, 0), 42);

    ::DestroyWindow(window);
    EXPECT_TRUE(Heard(recorder, WM_DESTROY));
    EXPECT_FALSE(Heard(recorder, WM_NCDESTROY));
    EXPECT_EQ(recorder.handle(), nullptr);
}

// Each way of letting the window go leaves it destroyed and the object deaf to it.
TEST_F(WindowBaseTest, AWindowLetGoUnheardIsDestroyedWithoutTellingTheObject) {
    struct Case {
        const char* name;
        bool bind;           // made with the system's procedure, then bound
        bool by_destructor;  // let go by the object's end, not by DestroyUnheard
    };
    const Case cases[] = {
        {"made, DestroyUnheard", false, false},
        {"made, the object ends", false, true},
        {"bound, DestroyUnheard", true, false},
        {"bound, the object ends", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto recorder = std::make_unique<Recorder>();
        HWND window = nullptr;
        if (c.bind) {
            window = ::CreateWindowExW(0, kPlainClass, L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                       nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
            ASSERT_NE(window, nullptr);
            recorder->Bind(window);
            EXPECT_EQ(recorder->handle(), window);
        } else {
            window = recorder->MakeBound();
            ASSERT_NE(window, nullptr);
        }
        EXPECT_EQ(::SendMessageW(window, kProbe, 0, 0), 42);

        recorder->heard.clear();
        if (c.by_destructor) {
            recorder.reset();
        } else {
            recorder->DestroyUnheard();
            EXPECT_EQ(recorder->handle(), nullptr);
            EXPECT_TRUE(recorder->heard.empty());
        }
        EXPECT_FALSE(::IsWindow(window));
    }
}

}  // namespace
}  // namespace quom
