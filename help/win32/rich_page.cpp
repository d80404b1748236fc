/*
 * Draws a parsed manual page into a RichEdit control and answers where its links and anchors lie.
 * DrawDocument sets the text, gives all of it the body format, then formats each span and link
 * over it, and returns a RichPage whose places are UTF-16 units in the control; LinkAt and
 * ScrollToPlace work in those same units. RichEditClass loads the control's library, which must
 * happen before such a control is made.
 */
#include "help/win32/rich_page.h"

#include <richedit.h>

#include <algorithm>

#include "windows/shared/system_library.h"
#include "windows/shared/win32_text.h"

namespace quom {

namespace {

// Sizes in twips: the body 10 points, headings 18, 14 and 12.
constexpr LONG kBodySize = 200;
// Indexed by heading level, 0 being body text: level 2 is 280 twips, 14 points, and any level
// above 3 is drawn at level 3's size.
constexpr LONG kHeadingSizes[] = {kBodySize, 360, 280, 240};
constexpr COLORREF kLinkColour = RGB(0, 0, 204);

void SetFace(CHARFORMAT2W* format, const wchar_t* face) {
    format->dwMask |= CFM_FACE;
    // Copies at most LF_FACESIZE units, terminator included, so a longer face name is cut.
    lstrcpynW(format->szFaceName, face, LF_FACESIZE);
}

// Formats by selecting the range, so the control's selection moves; DrawDocument returns it to the
// start at the end.
void Format(HWND view, LONG begin, LONG end, CHARFORMAT2W format) {
    CHARRANGE range{begin, end};
    ::SendMessageW(view, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    ::SendMessageW(view, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
}

CHARFORMAT2W SpanFormat(const TextSpan& span) {
    CHARFORMAT2W format = {};
    format.cbSize = sizeof format;
    // Bold, italic and size are all in the mask, so a span also clears those it does not set.
    format.dwMask = CFM_BOLD | CFM_ITALIC | CFM_SIZE;
    const bool bold = span.heading > 0 || (span.style & kBold) != 0;
    format.dwEffects = (bold ? CFE_BOLD : 0u) | ((span.style & kItalic) != 0 ? CFE_ITALIC : 0u);
    format.yHeight = kHeadingSizes[std::clamp(span.heading, 0, 3)];
    if ((span.style & kFixed) != 0) SetFace(&format, L"Courier New");
    return format;
}

}  // namespace

const wchar_t* RichEditClass() {
    // Msftedit is no known DLL: from the system folder only, never from beside help.exe.
    static const bool loaded = LoadSystemLibrary(L"msftedit.dll") != nullptr;
    return loaded ? MSFTEDIT_CLASS : nullptr;
}

RichPage DrawDocument(HWND view, const ManualDocument& document) {
    RichPage page;
    page.offsets = Utf16Offsets(document.text);
    const auto place = [&page](std::size_t byte) { return static_cast<LONG>(page.offsets[byte]); };
    // One CR a line end, so that the control's places are the text's UTF-16 units.
    std::wstring text = WideFromUtf8(document.text);
    std::replace(text.begin(), text.end(), L'\n', L'\r');
    ::SendMessageW(view, WM_SETREDRAW, FALSE, 0);
    ::SendMessageW(view, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    CHARFORMAT2W body = {};
    body.cbSize = sizeof body;
    // CFM_LINK and CFM_UNDERLINE are in the mask with no effect set, so links and underlines left
    // from the previous page are cleared.
    body.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_LINK | CFM_SIZE | CFM_COLOR;
    body.dwEffects = CFE_AUTOCOLOR;
    body.yHeight = kBodySize;
    SetFace(&body, L"Tahoma");
    ::SendMessageW(view, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&body));
    for (const TextSpan& span : document.spans)
        Format(view, place(span.begin), place(span.end), SpanFormat(span));
    for (const TextLink& link : document.links) {
        CHARFORMAT2W format = {};
        format.cbSize = sizeof format;
        format.dwMask = CFM_LINK | CFM_UNDERLINE | CFM_COLOR;
        format.dwEffects = CFE_LINK | CFE_UNDERLINE;
        format.crTextColor = kLinkColour;
        Format(view, place(link.begin), place(link.end), format);
        page.links.push_back({place(link.begin), place(link.end), link.target});
    }
    for (const TextAnchor& anchor : document.anchors)
        page.anchors.push_back({anchor.name, place(anchor.at)});
    CHARRANGE top{0, 0};
    ::SendMessageW(view, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&top));
    ScrollToPlace(view, 0);
    ::SendMessageW(view, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(view, nullptr, TRUE);
    return page;
}

const PageLink* LinkAt(const RichPage& page, LONG place) {
    for (const PageLink& link : page.links)
        if (place >= link.begin && place < link.end) return &link;
    return nullptr;
}

void ScrollToPlace(HWND view, LONG place) {
    const auto line = ::SendMessageW(view, EM_EXLINEFROMCHAR, 0, place);
    const auto first = ::SendMessageW(view, EM_GETFIRSTVISIBLELINE, 0, 0);
    ::SendMessageW(view, EM_LINESCROLL, 0, line - first);
}

}  // namespace quom
