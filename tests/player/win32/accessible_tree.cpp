// Reads the player's window as a screen reader does, through MSAA, and prints what it
// finds, one line each, tab-separated, in UTF-8:
//   client ROLE NAME
//   child ROLE FOCUSABLE LEFT TOP WIDTH HEIGHT NAME     (each child, in order)
//   focus CHILD                                        (0: the client itself, - none)
// Roles: button, text, graphic, client, or the number. With --press NAME the child of
// that name is pressed (its default action) after the listing. Waits up to a minute
// for the window; status 1 when there is none or it cannot be read.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// After windows.h, which they need.
#include <ole2.h>
#include <oleacc.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const wchar_t* text, int length) {
    if (text == nullptr || length == 0) return {};
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
    return out;
}

std::string Name(IAccessible* object, VARIANT child) {
    BSTR name = nullptr;
    if (object->get_accName(child, &name) != S_OK || name == nullptr) return {};
    std::string text = Utf8(name, static_cast<int>(::SysStringLen(name)));
    ::SysFreeString(name);
    return text;
}

std::string Role(IAccessible* object, VARIANT child) {
    VARIANT role;
    ::VariantInit(&role);
    if (object->get_accRole(child, &role) != S_OK || role.vt != VT_I4) return "?";
    switch (role.lVal) {
        case ROLE_SYSTEM_PUSHBUTTON:
            return "button";
        case ROLE_SYSTEM_STATICTEXT:
            return "text";
        case ROLE_SYSTEM_GRAPHIC:
            return "graphic";
        case ROLE_SYSTEM_CLIENT:
            return "client";
        default:
            return std::to_string(role.lVal);
    }
}

VARIANT Child(LONG id) {
    VARIANT v;
    ::VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

HWND FindPlayer() {
    for (int tries = 0; tries < 300; ++tries) {
        if (HWND window = ::FindWindowW(L"QuomPlayerPage", nullptr)) return window;
        ::Sleep(200);  // until the window is there, a minute at most
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string press = argc > 2 && std::string(argv[1]) == "--press" ? argv[2] : "";
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const HWND window = FindPlayer();
    if (window == nullptr) {
        std::fprintf(stderr, "no player window\n");
        return 1;
    }
    IAccessible* client = nullptr;
    const HRESULT got =
        ::AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                     __uuidof(IAccessible), reinterpret_cast<void**>(&client));
    if (FAILED(got) || client == nullptr) {
        std::fprintf(stderr, "no accessible client: 0x%08lx\n", static_cast<unsigned long>(got));
        return 1;
    }
    const VARIANT self = Child(CHILDID_SELF);
    std::printf("client\t%s\t%s\n", Role(client, self).c_str(), Name(client, self).c_str());
    LONG count = 0;
    client->get_accChildCount(&count);
    LONG pressed = 0;
    for (LONG i = 1; i <= count; ++i) {
        const VARIANT child = Child(i);
        VARIANT state;
        ::VariantInit(&state);
        client->get_accState(child, &state);
        const bool focusable = state.vt == VT_I4 && (state.lVal & STATE_SYSTEM_FOCUSABLE) != 0;
        LONG left = 0, top = 0, width = 0, height = 0;
        client->accLocation(&left, &top, &width, &height, child);
        const std::string name = Name(client, child);
        std::printf("child\t%s\t%d\t%ld\t%ld\t%ld\t%ld\t%s\n", Role(client, child).c_str(),
                    focusable ? 1 : 0, static_cast<long>(left), static_cast<long>(top),
                    static_cast<long>(width), static_cast<long>(height), name.c_str());
        if (!press.empty() && name == press) pressed = i;
    }
    VARIANT focus;
    ::VariantInit(&focus);
    if (client->get_accFocus(&focus) == S_OK && focus.vt == VT_I4) {
        std::printf("focus\t%ld\n", static_cast<long>(focus.lVal));
    } else {
        std::printf("focus\t-\n");
    }
    int status = 0;
    if (!press.empty()) {
        const HRESULT done =
            pressed > 0 ? client->accDoDefaultAction(Child(pressed)) : E_INVALIDARG;
        std::printf("pressed\t%s\n", SUCCEEDED(done) ? "yes" : "no");
        status = SUCCEEDED(done) ? 0 : 1;
    }
    std::fflush(stdout);
    client->Release();
    ::CoUninitialize();
    return status;
}
