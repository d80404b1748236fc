// The rules of showing a page, the same wherever one is drawn: the editor's design
// surface, the Linux and Windows players and the web writer all show a page by them.
#pragma once

#include <array>
#include <vector>

#include "page.h"

namespace quom {

// Items are drawn kind by kind, pictures beneath buttons beneath labels, each kind in
// the order of its numbers; what is drawn later lies on top.
inline constexpr std::array<ItemKind, 3> kDrawOrder{ItemKind::Picture, ItemKind::Button,
                                                    ItemKind::Label};

// An item at the hidden position (top -200) waits above the page and is not shown.
bool IsShownItem(const PageItem& item);

// The page's shown items in the order they are drawn.
std::vector<const PageItem*> ShownItems(const Page& page);

// A label whose caption is exactly V_Time shows the current time with seconds, one
// whose caption is exactly V_Date the current date, both in the system's short forms
// and brought up to date every kClockTickMs. Buttons show such captions as they are.
inline constexpr const char* kTimeCaption = "V_Time";
inline constexpr const char* kDateCaption = "V_Date";
inline constexpr int kClockTickMs = 500;
enum class ItemClock { None, Time, Date };
ItemClock ClockOf(const PageItem& item);

// A label is as large as its caption plus this many pixels each way (its border of two
// pixels on each side).
inline constexpr int kLabelBorders = 4;

// A page is shown at its size cut to 1..kLargestPageSide pixels each way: no screen is
// larger, and a window cannot be smaller.
inline constexpr int kLargestPageSide = 16384;
int ShownPageSide(int side);

}  // namespace quom
