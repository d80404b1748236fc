// What a screen reader finds in the player's window through MSAA: the window's client
// answers WM_GETOBJECT with an IAccessible whose children are the page's items, in
// reading order: those the keyboard reaches are buttons named by the page library's
// rule (AccessibleName), the other labels are text, the other pictures graphics.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>
#include <vector>

namespace quom {

class AccessibleClient;

// One child of the client as a screen reader sees it.
struct AccessibleItem {
    LONG role = 0;  // ROLE_SYSTEM_PUSHBUTTON, ROLE_SYSTEM_STATICTEXT, ROLE_SYSTEM_GRAPHIC
    std::wstring name;
    RECT screen{};  // where it is shown, in screen coordinates
    bool focusable = false;
};

// The window behind the client: asked at every question, so that the answers follow
// the page shown, its scale and the focus.
class AccessibleSource {
  public:
    virtual HWND AccessibleWindow() const = 0;
    virtual std::vector<AccessibleItem> AccessibleItems() const = 0;
    // The focused child's number (1 for the first item), 0 when no item has the focus.
    virtual int FocusedChild() const = 0;
    // Runs the child's action as a click does, from the window's event loop.
    virtual void PressChild(int child) = 0;

  protected:
    ~AccessibleSource() = default;
};

// The client object of one window; it answers for source until this is destroyed, and
// after that tells the screen readers that still hold it that it is gone.
class PageAccessibility {
  public:
    explicit PageAccessibility(AccessibleSource& source) : source_(source) {}
    ~PageAccessibility();
    PageAccessibility(const PageAccessibility&) = delete;
    PageAccessibility& operator=(const PageAccessibility&) = delete;

    // The answer to WM_GETOBJECT: the client object for OBJID_CLIENT, else 0 (the
    // system's own answer follows from DefWindowProc).
    LRESULT Answer(WPARAM w, LPARAM l);
    // Tells screen readers that the focus moved to child (0: the client itself).
    void FocusMoved(int child) const;
    // Tells screen readers that the client's children are others (another page).
    void ItemsChanged() const;

  private:
    AccessibleSource& source_;
    AccessibleClient* client_ = nullptr;
};

}  // namespace quom
