// GDI's own drawing of metafiles, the reference the kit's metafile player is measured
// against, and WMF files made by GDI's metafile recorder. A Win32 console program,
// run under Wine.
//
//   gdi_metafile.exe render IN OUT.bmp WIDTH HEIGHT [IN OUT.bmp WIDTH HEIGHT ...]
//     plays each EMF or WMF into a WIDTH x HEIGHT bitmap on white and writes it.
//   gdi_metafile.exe make-wmf DIR
//     records the test drawings as placeable WMF files into DIR.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Appends the whole file to bytes in 64 KiB reads and returns false only when the file cannot be
// opened, so a caller must pass an empty string to get just this file's contents.
bool ReadFile(const char* path, std::string& bytes) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    std::fclose(f);
    return true;
}

// The fclose call is the left operand of the && so the file is always closed, and success needs
// both a complete write and a clean close, which catches an error that shows up only when buffered
// bytes are flushed.
bool WriteFile(const char* path, const std::string& bytes) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// Little-endian readers that give 0 for a field running past the end of b, so a file too short for
// a header fails the signature checks in Render instead of reading out of range.
unsigned U16(const std::string& b, std::size_t at) {
    return at + 1 < b.size()
               ? static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8
               : 0;
}
unsigned U32(const std::string& b, std::size_t at) {
    return U16(b, at) | U16(b, at + 2) << 16;
}

// Render looks for this value in a file's first four bytes, and SaveWmf writes it as two 16-bit
// words, low half first.
constexpr unsigned kPlaceableKey = 0x9AC6CDD7;

// A 24-bit bottom-up BMP of the DIB section's pixels (32-bit, top-down).
std::string Bmp(const unsigned char* pixels, int width, int height) {
    // Each BMP row is padded to a multiple of four bytes; for example, a width of 5 gives 15
    // bytes, and (15 + 3) & ~3 makes the row 16.
    const int row = (width * 3 + 3) & ~3;
    // The 54 bytes are a 14-byte file header followed by a 40-byte info header; the header fields
    // this function does not set stay zero.
    std::string out(54 + std::size_t(row) * height, '\0');
    auto put32 = [&](std::size_t at, unsigned v) {
        for (int i = 0; i < 4; ++i) out[at + i] = char(v >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, unsigned(out.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, unsigned(width));
    // A positive height marks the BMP as bottom-up, which is why the loop below writes source row
    // y to row height - 1 - y.
    put32(22, unsigned(height));
    out[26] = 1;
    out[28] = 24;
    // Only the first three bytes of each 32-bit pixel are copied, in the order they already have,
    // and the fourth byte is dropped.
    for (int y = 0; y < height; ++y) {
        const unsigned char* src = pixels + std::size_t(y) * width * 4;
        char* dst = &out[54 + std::size_t(height - 1 - y) * row];
        for (int x = 0; x < width; ++x) {
            dst[3 * x] = char(src[4 * x]);
            dst[3 * x + 1] = char(src[4 * x + 1]);
            dst[3 * x + 2] = char(src[4 * x + 2]);
        }
    }
    return out;
}

// Plays the file as an OLE picture would: an EMF's frame onto the whole bitmap, a
// placeable WMF's bounding box as the window over it.
bool Render(const char* in, const char* out, int width, int height) {
    std::string bytes;
    if (!ReadFile(in, bytes)) return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB section top-down, the row order Bmp expects from its source.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) return false;
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, width, height};
    // Painting white first means a file that GDI refuses, or one that draws nothing, still gives a
    // white bitmap, and that bitmap is written out.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // A file is treated as an EMF only when it starts with record type 1 and carries the
    // enhanced-metafile signature at offset 40; PlayEnhMetaFile then stretches the EMF's frame
    // over the rectangle all.
    if (U32(bytes, 0) == 1 && U32(bytes, 40) == 0x464D4520) {
        HENHMETAFILE emf =
            SetEnhMetaFileBits(UINT(bytes.size()), reinterpret_cast<const BYTE*>(bytes.data()));
        if (emf) {
            PlayEnhMetaFile(dc, emf, &all);
            DeleteEnhMetaFile(emf);
        }
    } else {
        // With no placeable header, the window defaults to the bitmap's own size, so each logical
        // unit becomes one pixel.
        std::size_t skip = 0;
        int left = 0, top = 0, right = width, bottom = height;
        if (U32(bytes, 0) == kPlaceableKey) {
            // The 22-byte placeable header is skipped before GDI reads the metafile. The short
            // casts sign-extend the box, so a stored 0xFFFF reads as -1.
            skip = 22;
            left = short(U16(bytes, 6));
            top = short(U16(bytes, 8));
            right = short(U16(bytes, 10));
            bottom = short(U16(bytes, 12));
        }
        HMETAFILE wmf = SetMetaFileBitsEx(UINT(bytes.size() - skip),
                                          reinterpret_cast<const BYTE*>(bytes.data() + skip));
        if (wmf) {
            // The window covers the bounding box and the viewport covers the whole bitmap; for
            // example, a box from 0 to 1000 drawn into 500 pixels gives half a pixel per unit.
            // Window settings recorded in the metafile itself still replace these settings during
            // play.
            SetMapMode(dc, MM_ANISOTROPIC);
            SetWindowOrgEx(dc, left, top, nullptr);
            SetWindowExtEx(dc, right - left, bottom - top, nullptr);
            SetViewportOrgEx(dc, 0, 0, nullptr);
            SetViewportExtEx(dc, width, height, nullptr);
            PlayMetaFile(dc, wmf);
            DeleteMetaFile(wmf);
        }
    }
    // The pixels are read straight from bits, so any drawing GDI still holds in its batch must be
    // flushed first.
    GdiFlush();
    const std::string bmp = Bmp(static_cast<const unsigned char*>(bits), width, height);
    // The bitmap is selected back out of the DC before it is deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return WriteFile(out, bmp);
}

// ---- WMF files recorded by GDI ------------------------------------------------------

// Writes the recording with a placeable header: bounding box in logical units and
// the units per inch.
bool SaveWmf(HDC recorder, const std::string& path, short left, short top, short right,
             short bottom, unsigned short inch) {
    // Closing the recorder ends the recording, and the DC can no longer be used after this call.
    HMETAFILE wmf = CloseMetaFile(recorder);
    if (!wmf) return false;
    // The first call only asks for the size of the metafile bits, and the second call copies them
    // into body.
    const UINT size = GetMetaFileBitsEx(wmf, 0, nullptr);
    std::string body(size, '\0');
    GetMetaFileBitsEx(wmf, size, body.data());
    DeleteMetaFile(wmf);
    // Eleven 16-bit words make the 22 bytes that Render skips. Word 2 and words 8 and 9 stay zero,
    // and word 10 holds the XOR of the ten words before it.
    unsigned short header[11] = {};
    header[0] = 0xCDD7;
    header[1] = 0x9AC6;
    header[3] = static_cast<unsigned short>(left);
    header[4] = static_cast<unsigned short>(top);
    header[5] = static_cast<unsigned short>(right);
    header[6] = static_cast<unsigned short>(bottom);
    header[7] = inch;
    for (int i = 0; i < 10; ++i) header[10] ^= header[i];
    // The words are written in host byte order, which is little-endian on x86, and that is the
    // order U16 reads them back in.
    std::string out(reinterpret_cast<const char*>(header), sizeof header);
    return WriteFile(path.c_str(), out + body);
}

// Escapement and orientation are given in tenths of a degree, so 900 is upright and 450 is a
// 45-degree slant. A negative height asks for the character height in logical units.
HFONT Font(int height, int escapement, const char* face = "Arial") {
    return CreateFontA(height, 0, escapement, escapement, FW_NORMAL, 0, 0, 0, ANSI_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                       face);
}

// Coordinates with y upward: a negative window extent, as charting programs write.
void NegativeExtents(HDC dc) {
    // Window origin y 1000 with extent -1000 puts logical y 1000 at the top of the picture and y 0
    // at the bottom, so the axes meet near the lower left.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowOrgEx(dc, 0, 1000, nullptr);
    SetWindowExtEx(dc, 1000, -1000, nullptr);
    HPEN axis = CreatePen(PS_SOLID, 8, RGB(0, 0, 0));
    SelectObject(dc, axis);
    MoveToEx(dc, 100, 100, nullptr);
    LineTo(dc, 900, 100);
    MoveToEx(dc, 100, 100, nullptr);
    LineTo(dc, 100, 900);
    HBRUSH bar = CreateSolidBrush(RGB(200, 40, 40));
    SelectObject(dc, bar);
    Rectangle(dc, 200, 100, 350, 700);
    Rectangle(dc, 500, 100, 650, 400);
    HFONT font = Font(-80, 0);
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, 400, 950, "Chart", 5);
}

void TextAlignment(HDC dc) {
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 400, 300, nullptr);
    SetBkMode(dc, TRANSPARENT);
    HFONT font = Font(-28, 0);
    HFONT up = Font(-28, 900);
    HFONT slant = Font(-28, 450);
    SelectObject(dc, font);
    SetTextAlign(dc, TA_BASELINE | TA_CENTER);
    TextOutA(dc, 200, 40, "Centred", 7);
    SetTextAlign(dc, TA_BOTTOM | TA_RIGHT);
    TextOutA(dc, 390, 290, "Right", 5);
    // With TA_UPDATECP, TextOutA ignores its x and y and draws at the current position set by
    // MoveToEx, then moves that position forward, so "Two" follows straight after "One".
    SetTextAlign(dc, TA_TOP | TA_LEFT | TA_UPDATECP);
    MoveToEx(dc, 20, 100, nullptr);
    TextOutA(dc, 0, 0, "One", 3);
    TextOutA(dc, 0, 0, "Two", 3);
    SetTextAlign(dc, TA_BASELINE | TA_LEFT);
    SelectObject(dc, up);
    TextOutA(dc, 40, 280, "Upward", 6);
    SelectObject(dc, slant);
    TextOutA(dc, 120, 260, "Slanted", 7);
    SelectObject(dc, font);
}

void PensAndBrushes(HDC dc) {
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 300, 300, nullptr);
    const int styles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT};
    for (int i = 0; i < 5; ++i) {
        SelectObject(dc, CreatePen(styles[i], 1, RGB(0, 0, 160)));
        MoveToEx(dc, 10, 10 + 12 * i, nullptr);
        LineTo(dc, 290, 10 + 12 * i);
    }
    SelectObject(dc, CreatePen(PS_SOLID, 12, RGB(0, 120, 0)));
    MoveToEx(dc, 20, 90, nullptr);
    LineTo(dc, 280, 130);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, CreateHatchBrush(HS_DIAGCROSS, RGB(160, 0, 0)));
    Rectangle(dc, 20, 150, 140, 280);
    // With the null brush the ellipse is drawn as an outline only, and after the null pen the last
    // rectangle is filled with no border.
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Ellipse(dc, 160, 150, 290, 280);
    SelectObject(dc, GetStockObject(NULL_PEN));
    SelectObject(dc, CreateSolidBrush(RGB(0, 0, 0)));
    Rectangle(dc, 200, 200, 250, 250);
}

void Polygons(HDC dc) {
    SetMapMode(dc, MM_ANISOTROPIC);
    // The origin of -150 with an extent of 300 places logical (0, 0) at the centre of the picture.
    SetWindowOrgEx(dc, -150, -150, nullptr);
    SetWindowExtEx(dc, 300, 300, nullptr);
    SelectObject(dc, CreateSolidBrush(RGB(30, 30, 200)));
    const POINT star[] = {{0, -140}, {80, 110}, {-130, -45}, {130, -45}, {-80, 110}};
    // Under ALTERNATE filling, the star's inner pentagon and the inner square of the PolyPolygon
    // stay unfilled as holes.
    SetPolyFillMode(dc, ALTERNATE);
    Polygon(dc, star, 5);
    const POINT squares[] = {{-140, -140}, {-60, -140}, {-60, -60}, {-140, -60},
                             {-120, -120}, {-80, -120}, {-80, -80}, {-120, -80}};
    const INT counts[] = {4, 4};
    SelectObject(dc, CreateSolidBrush(RGB(0, 160, 0)));
    PolyPolygon(dc, squares, counts, 2);
    const POINT zigzag[] = {{60, 60}, {80, 140}, {100, 60}, {120, 140}, {140, 60}};
    Polyline(dc, zigzag, 5);
    RoundRect(dc, 60, -140, 140, -60, 30, 30);
    Pie(dc, -140, 60, -40, 140, -40, 100, -90, 60);
}

void Bitmaps(HDC dc) {
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 200, 200, nullptr);
    // An 8 x 8 checkerboard of two colours, stretched over most of the picture.
    struct {
        BITMAPINFOHEADER header;
        unsigned pixels[64];
    } dib{};
    dib.header.biSize = sizeof dib.header;
    dib.header.biWidth = 8;
    dib.header.biHeight = 8;
    dib.header.biPlanes = 1;
    dib.header.biBitCount = 32;
    // Wine's recorder copies biSizeImage bytes of bits, none when it is left 0.
    dib.header.biSizeImage = sizeof dib.pixels;
    // The colour flips with (row + column) % 2, which gives the checkerboard.
    for (int i = 0; i < 64; ++i) dib.pixels[i] = ((i / 8 + i % 8) % 2) ? 0x002040C0 : 0x00FFFFFF;
    StretchDIBits(dc, 20, 20, 160, 120, 0, 0, 8, 8, dib.pixels,
                  reinterpret_cast<BITMAPINFO*>(&dib.header), DIB_RGB_COLORS, SRCCOPY);
    SelectObject(dc, CreateSolidBrush(RGB(0, 0, 0)));
    Rectangle(dc, 20, 160, 180, 180);
}

void Clipping(HDC dc) {
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 200, 200, nullptr);
    // SaveDC and RestoreDC(-1) bracket the clip region, so only the ellipse is clipped (to the
    // square with a hole) and the black rectangle is not.
    SaveDC(dc);
    IntersectClipRect(dc, 20, 20, 120, 120);
    ExcludeClipRect(dc, 50, 50, 80, 80);
    SelectObject(dc, CreateSolidBrush(RGB(200, 120, 0)));
    Ellipse(dc, 0, 0, 200, 200);
    RestoreDC(dc, -1);
    SelectObject(dc, CreateSolidBrush(RGB(0, 0, 0)));
    Rectangle(dc, 140, 140, 190, 190);
}

// The bounding box runs from (0, 0) to (right, bottom) in the drawing's logical units, and inch
// gives the units per inch written into the placeable header.
struct Case {
    const char* name;
    void (*draw)(HDC);
    short right, bottom;
    unsigned short inch;
};

bool MakeWmfs(const std::string& dir) {
    const Case cases[] = {
        {"negative_extents", NegativeExtents, 1000, 1000, 1440},
        {"text_alignment", TextAlignment, 400, 300, 96},
        {"pens_brushes", PensAndBrushes, 300, 300, 96},
        {"polygons", Polygons, 300, 300, 120},
        {"bitmaps", Bitmaps, 200, 200, 96},
        {"clipping", Clipping, 200, 200, 96},
    };
    for (const Case& c : cases) {
        // A null file name makes GDI record the metafile in memory, and SaveWmf closes the
        // recording and writes it out as dir\name.wmf.
        HDC dc = CreateMetaFileA(nullptr);
        if (!dc) return false;
        c.draw(dc);
        if (!SaveWmf(dc, dir + "\\" + c.name + ".wmf", 0, 0, c.right, c.bottom, c.inch)) {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "make-wmf") == 0) {
        return MakeWmfs(argv[2]) ? 0 : 1;
    }
    // After the verb the arguments must come in groups of four, and argc >= 6 ensures there is at
    // least one group.
    if (argc >= 6 && std::strcmp(argv[1], "render") == 0 && (argc - 2) % 4 == 0) {
        int failed = 0;
        for (int i = 2; i + 3 < argc; i += 4) {
            const int width = std::atoi(argv[i + 2]);
            const int height = std::atoi(argv[i + 3]);
            // A value atoi cannot read comes back as 0 and is refused here along with sizes over
            // 8192. A failed file is reported and counted, and the remaining files are still
            // drawn.
            if (width <= 0 || height <= 0 || width > 8192 || height > 8192 ||
                !Render(argv[i], argv[i + 1], width, height)) {
                std::fprintf(stderr, "cannot draw %s\n", argv[i]);
                ++failed;
            }
        }
        return failed ? 1 : 0;
    }
    // Exit status 2 means the arguments did not match either command, which keeps it apart from
    // status 1 for a drawing that failed.
    std::fprintf(stderr, "usage: %s render IN OUT.bmp WIDTH HEIGHT ... | make-wmf DIR\n", argv[0]);
    return 2;
}
