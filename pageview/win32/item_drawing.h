// A page's items drawn with GDI, as the players and the editor show them: buttons as
// raised panels with their caption centred, labels sized to their caption on their
// colour, pictures from their bitmaps, in Times New Roman at the items' sizes. Page
// texts are code page 1252; they are turned into UTF-16 and drawn with the wide
// functions, so they show right whatever the system's code page.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <map>
#include <string>

#include "editor/page/colour.h"
#include "editor/page/page.h"
#include "editor/page/page_showing.h"
#include "pageview/win32/picture_bitmaps.h"

namespace quom {

// The font items are drawn in: Times New Roman at a size in points, made once a size.
class ItemFonts {
  public:
    ItemFonts() = default;
    ~ItemFonts();
    ItemFonts(const ItemFonts&) = delete;
    ItemFonts& operator=(const ItemFonts&) = delete;

    HFONT At(int points);
    // The font at points drawn scale times as large: the captions of a page shown larger.
    HFONT At(int points, double scale);

  private:
    std::map<int, HFONT> fonts_;  // by their height in pixels
};

// A page colour for GDI; a system colour is the system's.
COLORREF ToColorRef(Colour colour);

// What an item shows as its caption: a clock label the current time or date in the
// user's locale (ClockText), any other item its caption.
std::wstring ShownCaption(const PageItem& item);

// The time or the date of when as a clock label shows it (page_showing.h), in the
// locale of that name (LOCALE_NAME_USER_DEFAULT: the user's): the locale's time form
// with seconds, or its short date form with the year in four digits.
std::wstring ClockText(ItemClock clock, const wchar_t* locale, const SYSTEMTIME& when);

// Where an item is drawn on the page: a picture at its picture's size, a button at its
// size, a label at its caption's size in its font and the label border. The caption is
// the one the item shows as the page plays (ShownCaption), or the one given: the editor
// shows every caption as written, V_Time and V_Date too.
RECT ItemPlace(HDC dc, const PageItem& item, ItemFonts& fonts);
RECT ItemPlace(HDC dc, const PageItem& item, ItemFonts& fonts, const std::wstring& caption);

// The item drawn at place, with its caption as above; picture is a picture item's
// bitmap.
void DrawItem(HDC dc, const PageItem& item, const RECT& place, const PictureBitmap* picture,
              ItemFonts& fonts);
void DrawItem(HDC dc, const PageItem& item, const RECT& place, const PictureBitmap* picture,
              ItemFonts& fonts, const std::wstring& caption);

// A button's or label's caption alone, centred in place in font: what a page shown larger
// draws over its scaled picture. A label's caption is not cut at its edges (the label is
// sized to it at the page's size; scaled text may come out a pixel wider).
void DrawItemCaption(HDC dc, const PageItem& item, const RECT& place, HFONT font,
                     const std::wstring& caption);

}  // namespace quom
