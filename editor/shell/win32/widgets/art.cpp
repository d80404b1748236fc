/*
 * Loads named bitmap and icon resources from the program's own module and keeps each handle in a
 * function-local map, so later calls with the same name get the same handle. DrawArt copies a
 * bitmap onto a device context at the bitmap's own size.
 */
#include "editor/shell/win32/widgets/art.h"

#include <map>
#include <string>
#include <utility>

#include "editor/shell/win32/widgets/window.h"

namespace quom {

HBITMAP ArtBitmap(const wchar_t* name) {
    static std::map<std::wstring, HBITMAP> bitmaps;
    // operator[] inserts a null entry on the first lookup of a name, so a missing resource stays
    // null and LoadImageW is tried again on the next call with that name.
    HBITMAP& bitmap = bitmaps[name];
    if (bitmap == nullptr) {
        bitmap = static_cast<HBITMAP>(
            ::LoadImageW(ProgramInstance(), name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    }
    return bitmap;
}

HICON ArtIcon(const wchar_t* name, int size) {
    static std::map<std::pair<std::wstring, int>, HICON> icons;
    // The key includes the size, so one icon asked for at 16 and at 32 pixels is loaded twice and
    // cached as two handles.
    HICON& icon = icons[{name, size}];
    if (icon == nullptr) {
        icon = static_cast<HICON>(::LoadImageW(ProgramInstance(), name, IMAGE_ICON, size, size, 0));
    }
    return icon;
}

void DrawArt(HDC dc, HBITMAP bitmap, int x, int y) {
    if (bitmap == nullptr) return;
    // The bitmap's own width and height set the copied area; SRCCOPY copies every pixel, with no
    // transparent colour.
    BITMAP info{};
    ::GetObjectW(bitmap, sizeof info, &info);
    HDC source = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(source, bitmap);
    ::BitBlt(dc, x, y, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
    ::SelectObject(source, old);
    ::DeleteDC(source);
}

}  // namespace quom
