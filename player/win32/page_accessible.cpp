/*
 * Gives screen readers an IAccessible view of the page window: child 0 is the window's client area
 * and children 1 to N are the items AccessibleSource lists, in that order.
 * PageAccessibility::Answer creates one AccessibleClient when first asked and hands it out through
 * LresultFromObject. Readers may keep the object after the window is gone, so the destructor
 * detaches the source and drops its own reference, after which queries that need the source report
 * disconnected or an invalid child. The system libraries are loaded at the first request, and
 * FocusMoved and ItemsChanged tell readers of changes through WinEvents.
 */
#include "player/win32/page_accessible.h"

// After windows.h, which they need.
#include <ole2.h>
#include <oleacc.h>

#include "windows/shared/system_library.h"

namespace quom {

namespace {

// oleacc.dll and oleaut32.dll are loaded from the system folder when a screen reader
// first asks, so that a player nobody reads costs nothing and imports nothing more.
struct AccessLibraries {
    decltype(::LresultFromObject)* lresult_from_object = nullptr;
    decltype(::CreateStdAccessibleObject)* standard_object = nullptr;
    decltype(::SysAllocStringLen)* alloc_string = nullptr;

    // Built once, on the first call, by a function-local static; a pointer stays null when its
    // library or function was not found, and each caller checks it.
    static const AccessLibraries& Get() {
        static const AccessLibraries loaded = [] {
            AccessLibraries l;
            HMODULE oleacc = LoadSystemLibrary(L"oleacc.dll");
            HMODULE oleaut = LoadSystemLibrary(L"oleaut32.dll");
            l.lresult_from_object =
                SystemFunction<decltype(::LresultFromObject)>(oleacc, "LresultFromObject");
            l.standard_object = SystemFunction<decltype(::CreateStdAccessibleObject)>(
                oleacc, "CreateStdAccessibleObject");
            l.alloc_string =
                SystemFunction<decltype(::SysAllocStringLen)>(oleaut, "SysAllocStringLen");
            return l;
        }();
        return loaded;
    }
};

// Copies the text into a new BSTR for the caller to free; without oleaut32.dll's allocator the
// answer is out of memory.
HRESULT Text(const std::wstring& text, BSTR* out) {
    if (out == nullptr) return E_INVALIDARG;
    *out = nullptr;
    const auto alloc = AccessLibraries::Get().alloc_string;
    if (alloc == nullptr) return E_OUTOFMEMORY;
    *out = alloc(text.data(), static_cast<UINT>(text.size()));
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

// Child ids, roles and states are all handed back as 32-bit integers in a VARIANT.
void SetInt(VARIANT* v, LONG value) {
    v->vt = VT_I4;
    v->lVal = value;
}

}  // namespace

// The COM object; it lives as long as someone holds it, its source only until Detach.
class AccessibleClient final : public IAccessible {
  public:
    // The source is held by pointer so that Detach can cut it while COM still holds this object.
    explicit AccessibleClient(AccessibleSource& source) : source_(&source) {}
    void Detach() { source_ = nullptr; }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
        if (out == nullptr) return E_POINTER;
        // All three interfaces are this one object, as IAccessible derives from IDispatch and
        // IUnknown; each success adds a reference the caller must release.
        if (id == __uuidof(IUnknown) || id == __uuidof(IDispatch) || id == __uuidof(IAccessible)) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ::InterlockedIncrement(&references_); }
    // Deletes the object when the last reference goes; the destructor is private, so nothing else
    // can.
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = ::InterlockedDecrement(&references_);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    // IDispatch: screen readers call the interface itself.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count != nullptr) *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return E_NOTIMPL;
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        // The parent is the system's standard object for the whole window around this client;
        // without oleacc.dll none is given.
        if (parent == nullptr) return E_POINTER;
        *parent = nullptr;
        if (source_ == nullptr) return RPC_E_DISCONNECTED;
        const auto standard = AccessLibraries::Get().standard_object;
        if (standard == nullptr) return S_FALSE;
        return standard(source_->AccessibleWindow(), OBJID_WINDOW, __uuidof(IDispatch),
                        reinterpret_cast<void**>(parent));
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
        if (count == nullptr) return E_POINTER;
        if (source_ == nullptr) return RPC_E_DISCONNECTED;
        *count = static_cast<LONG>(source_->AccessibleItems().size());
        return S_OK;
    }
    // An item id answers S_FALSE; the client itself, id 0, and any bad id give E_INVALIDARG.
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        // Items are simple elements of the client, with no object of their own.
        return Child(child) > 0 ? S_FALSE : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        // Child has already checked source_, so a result of 0 or more means the source is still
        // there; every method that goes through Child relies on that.
        const int n = Child(child);
        if (n < 0) return E_INVALIDARG;
        if (n == 0) {
            const HWND window = source_->AccessibleWindow();
            // Room for the title and its terminator, then cut to what was copied: a 4-letter title
            // gets 5 places and is resized to 4.
            std::wstring title(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
            title.resize(static_cast<std::size_t>(
                ::GetWindowTextW(window, title.data(), static_cast<int>(title.size()))));
            return Text(title, name);
        }
        // Item ids are 1-based, so item n is entry n - 1 of the list.
        return Text(source_->AccessibleItems()[n - 1].name, name);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT, BSTR* value) override {
        if (value != nullptr) *value = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT, BSTR* text) override {
        if (text != nullptr) *text = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (role == nullptr) return E_POINTER;
        const int n = Child(child);
        if (n < 0) return E_INVALIDARG;
        SetInt(role, n == 0 ? ROLE_SYSTEM_CLIENT : source_->AccessibleItems()[n - 1].role);
        return S_OK;
    }
    // The client is focusable and focused while the window has keyboard focus; an item that takes
    // focus is focused when FocusedChild names it, and any other item is read-only.
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        if (state == nullptr) return E_POINTER;
        const int n = Child(child);
        if (n < 0) return E_INVALIDARG;
        LONG flags = 0;
        if (n == 0) {
            flags = STATE_SYSTEM_FOCUSABLE;
            if (::GetFocus() == source_->AccessibleWindow()) flags |= STATE_SYSTEM_FOCUSED;
        } else if (source_->AccessibleItems()[n - 1].focusable) {
            flags = STATE_SYSTEM_FOCUSABLE;
            if (source_->FocusedChild() == n) flags |= STATE_SYSTEM_FOCUSED;
        } else {
            flags = STATE_SYSTEM_READONLY;
        }
        SetInt(state, flags);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR* help) override {
        if (help != nullptr) *help = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, LONG* topic) override {
        if (file != nullptr) *file = nullptr;
        if (topic != nullptr) *topic = 0;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT, BSTR* keys) override {
        if (keys != nullptr) *keys = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        if (focus == nullptr) return E_POINTER;
        focus->vt = VT_EMPTY;
        if (source_ == nullptr) return RPC_E_DISCONNECTED;
        if (::GetFocus() != source_->AccessibleWindow()) return S_FALSE;
        SetInt(focus, source_->FocusedChild());  // CHILDID_SELF (0) when no item
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        if (selection != nullptr) selection->vt = VT_EMPTY;
        return S_FALSE;
    }
    // Only focusable items have a default action, named Press, which accDoDefaultAction carries
    // out.
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        if (action != nullptr) *action = nullptr;
        const int n = Child(child);
        if (n < 0) return E_INVALIDARG;
        if (n == 0 || !source_->AccessibleItems()[n - 1].focusable) return S_FALSE;
        return Text(L"Press", action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG, VARIANT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                          VARIANT child) override {
        if (left == nullptr || top == nullptr || width == nullptr || height == nullptr)
            return E_POINTER;
        const int n = Child(child);
        if (n < 0) return E_INVALIDARG;
        RECT r{};
        // The client rectangle is mapped from window to screen coordinates, the form in which an
        // item's screen rectangle is given back.
        if (n == 0) {
            const HWND window = source_->AccessibleWindow();
            ::GetClientRect(window, &r);
            ::MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
        } else {
            r = source_->AccessibleItems()[n - 1].screen;
        }
        *left = r.left;
        *top = r.top;
        *width = r.right - r.left;
        *height = r.bottom - r.top;
        return S_OK;
    }
    // Only logical moves are answered, with 0 standing for no target: with 3 items, first child
    // from the client is 1, next from 3 is none, previous from 2 is 1 and from 1 none; any other
    // direction is not supported for the client and has no target from an item.
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
        if (end == nullptr) return E_POINTER;
        end->vt = VT_EMPTY;
        const int n = Child(start);
        if (n < 0) return E_INVALIDARG;
        const int count = static_cast<int>(source_->AccessibleItems().size());
        int to = 0;
        switch (direction) {
            case NAVDIR_FIRSTCHILD:
                to = n == 0 && count > 0 ? 1 : 0;
                break;
            case NAVDIR_LASTCHILD:
                to = n == 0 ? count : 0;
                break;
            case NAVDIR_NEXT:
                to = n > 0 && n < count ? n + 1 : 0;
                break;
            case NAVDIR_PREVIOUS:
                to = n > 1 ? n - 1 : 0;
                break;
            default:
                return n == 0 ? E_NOTIMPL : S_FALSE;
        }
        if (to == 0) return S_FALSE;
        SetInt(end, to);
        return S_OK;
    }
    // The point is in screen coordinates; a point on no item but inside the client area names the
    // client, and one outside it names nothing.
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* found) override {
        if (found == nullptr) return E_POINTER;
        found->vt = VT_EMPTY;
        if (source_ == nullptr) return RPC_E_DISCONNECTED;
        const POINT point{x, y};
        const std::vector<AccessibleItem> items = source_->AccessibleItems();
        // The last item on top wins; items are listed in reading order, so search them all.
        for (std::size_t i = items.size(); i-- > 0;) {
            if (::PtInRect(&items[i].screen, point)) {
                SetInt(found, static_cast<LONG>(i + 1));
                return S_OK;
            }
        }
        RECT client;
        const HWND window = source_->AccessibleWindow();
        ::GetClientRect(window, &client);
        ::MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
        if (!::PtInRect(&client, point)) return S_FALSE;
        SetInt(found, CHILDID_SELF);
        return S_OK;
    }
    // Only focusable items can be pressed; the source gets the same 1-based id.
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        const int n = Child(child);
        if (n < 0) return E_INVALIDARG;
        if (n == 0 || !source_->AccessibleItems()[n - 1].focusable) return DISP_E_MEMBERNOTFOUND;
        source_->PressChild(n);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

  private:
    ~AccessibleClient() = default;

    // The child a VARIANT names: 0 the client itself, 1.. an item; -1 for none (or when
    // the window is gone).
    int Child(const VARIANT& v) const {
        // With 3 items, 0 names the client, 1 to 3 the items, and 4, a negative id or any VARIANT
        // that is not VT_I4 gives -1.
        if (source_ == nullptr || v.vt != VT_I4) return -1;
        if (v.lVal == CHILDID_SELF) return 0;
        if (v.lVal < 0 || v.lVal > static_cast<LONG>(source_->AccessibleItems().size())) return -1;
        return static_cast<int>(v.lVal);
    }

    AccessibleSource* source_;
    // Starts at 1 for the reference PageAccessibility holds and gives back in its destructor;
    // changed only with interlocked operations.
    LONG references_ = 1;
};

// Detaching first means a reader still holding the object after the window is gone gets
// disconnected or invalid answers instead of reaching the source.
PageAccessibility::~PageAccessibility() {
    if (client_ == nullptr) return;
    client_->Detach();
    client_->Release();
}

// Answers only for the client object; for any other object id, or without oleacc.dll, it returns 0
// and gives nothing. A negative result from LresultFromObject, its failure code, also becomes 0.
LRESULT PageAccessibility::Answer(WPARAM w, LPARAM l) {
    if (static_cast<LONG>(l) != OBJID_CLIENT) return 0;
    const auto answer = AccessLibraries::Get().lresult_from_object;
    if (answer == nullptr) return 0;
    if (client_ == nullptr) client_ = new AccessibleClient(source_);
    const LRESULT result = answer(__uuidof(IAccessible), w, static_cast<IAccessible*>(client_));
    return result > 0 ? result : 0;
}

// Tells readers that focus moved to the given child, 0 being the client itself.
void PageAccessibility::FocusMoved(int child) const {
    ::NotifyWinEvent(EVENT_OBJECT_FOCUS, source_.AccessibleWindow(), OBJID_CLIENT, child);
}

// Tells readers the list of items changed, so that they ask for the children again.
void PageAccessibility::ItemsChanged() const {
    ::NotifyWinEvent(EVENT_OBJECT_REORDER, source_.AccessibleWindow(), OBJID_CLIENT, CHILDID_SELF);
}

}  // namespace quom
