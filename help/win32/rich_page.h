// A manual document drawn in a RichEdit control (Msftedit's RICHEDIT50W): headings bold
// and larger, bold, italic and typewriter text, links underlined; the control tells a
// click on a link with EN_LINK. Places here are the control's: UTF-16 units, one for
// each line end.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>
#include <vector>

#include "help/manual_document.h"

namespace quom {

// The RichEdit control's window class, "RICHEDIT50W", once Msftedit is loaded from the
// system folder; nullptr when it cannot be (the page is then shown as plain text).
const wchar_t* RichEditClass();

struct PageLink {
    LONG begin = 0, end = 0;
    std::string target;
};

struct PageAnchor {
    std::string name;
    LONG at = 0;
};

// What a page drawn in the control holds, in the control's places.
struct RichPage {
    std::vector<PageLink> links;
    std::vector<PageAnchor> anchors;
    std::vector<std::size_t> offsets;  // Utf16Offsets of the document's text
};

// Shows document in view (a RichEdit control), with its styles and links.
RichPage DrawDocument(HWND view, const ManualDocument& document);

// The target of the link at place, or nothing.
const PageLink* LinkAt(const RichPage& page, LONG place);

// Scrolls view so that the line holding place is its first.
void ScrollToPlace(HWND view, LONG place);

}  // namespace quom
