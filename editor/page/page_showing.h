// The rules of showing a page, the same wherever one is drawn: the editor's design
// surface, the Linux and Windows players and the web writer all show a page by them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "editor/page/page.h"

namespace quom {

// Items are drawn kind by kind, pictures beneath buttons beneath labels, each kind in
// the order of its numbers; what is drawn later lies on top.
inline constexpr std::array<ItemKind, 3> kDrawOrder{ItemKind::Picture, ItemKind::Button,
                                                    ItemKind::Label};

// An item at the hidden position (top -200) waits above the page and is not shown.
bool IsShownItem(const PageItem& item);

// The page's shown items in the order they are drawn.
std::vector<const PageItem*> ShownItems(const Page& page);

// A label whose caption is exactly V_Time shows the current time, one whose caption is
// exactly V_Date the current date, brought up to date every kClockTickMs. Buttons show
// such captions as they are. Every player writes them by one rule, each through its
// system's own formatter, so that one show reads the same in each:
// - the locale is the person's: the Linux player's from LC_ALL, LC_TIME or LANG, where
//   C and POSIX (no language) read as en_US, as Windows and browsers read them; the
//   Windows player's the user's locale; the web player's the browser's language;
// - the time is the locale's short time form with seconds added where it has none
//   (en_US 2:05:09 PM, de_DE 14:05:09);
// - the date is the locale's short date form with the year in four digits (en_US
//   12/4/2026, de_DE 04.12.2026);
// - a no-break or narrow blank in them is written as a plain space.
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

// A picture is drawn once into an image, which is then stretched over its item. The
// image is the picture's size in pixels, or, when that is more than kLargestPictureImage
// pixels (16 MB at four bytes a pixel), scaled down to about that many with the
// picture's shape kept. A side that is not positive gives an empty size.
inline constexpr std::int64_t kLargestPictureImage = std::int64_t{2048} * 2048;
struct ImageSize {
    int width = 0;
    int height = 0;
};
ImageSize PictureImageSize(int width, int height);

// A picture that cannot be drawn shows as a blank of kBlankPictureFill over its item,
// framed by a line of kBlankPictureFrame one pixel wide just inside the item's box.
inline constexpr Colour kBlankPictureFill = RgbColour(255, 255, 255);
inline constexpr Colour kBlankPictureFrame = RgbColour(160, 160, 164);

}  // namespace quom
