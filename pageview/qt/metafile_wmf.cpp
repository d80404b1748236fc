// Windows metafiles: after the 22-byte placeable header and the METAHEADER, records of
// rdSize (words, 32 bits), rdFunction (16 bits) and their parameters, 16-bit words in
// reverse order of the call's arguments.
#include "editor/page/metafile_records.h"
#include "editor/page/picture_headers.h"
#include "pageview/qt/metafile_device.h"
#include "pageview/qt/metafile_dib.h"
#include "pageview/qt/metafile_formats.h"

namespace quom::metafile {

namespace {

// Parameters follow the 32-bit size and the 16-bit function, so they start at byte 6 of every
// record; p is the short name the players use.
constexpr std::size_t kParams = 6;  // offset of a record's first parameter
constexpr std::size_t p = kParams;
// When either bit is set, ExtTextOut carries a rectangle of four words before its string.
constexpr uint32_t kClippedOrOpaque = 0x0006;  // ETO_OPAQUE | ETO_CLIPPED
// The raster operation SetDibToDev hands to Bitmap, since its record gives none.
constexpr uint32_t kSrcCopy = 0x00CC0020;

// Objects are named by their slot index in SelectObject and DeleteObject, so each created object
// must take exactly one slot. Once all 65536 indices a 16-bit word can name are used and none is
// free, the object is dropped.
void Store(Device& device, GdiObject object) {
    // The lowest empty slot takes the object, found without a walk over the table: a
    // file of many objects, deleted and made again, would otherwise cost the table's
    // length for each.
    if (!device.empty_slots.empty()) {
        device.objects[*device.empty_slots.begin()] = std::move(object);
        device.empty_slots.erase(device.empty_slots.begin());
    } else if (device.objects.size() < 65536) {
        device.objects.push_back(std::move(object));
    }
}

// Reads count pairs of 16-bit x and y from byte at, four bytes each. The count is cut to the pairs
// the record holds: a count of 100 with 10 bytes after at gives 2 points. An at past the end gives
// no points.
QPolygonF Points(const Fields& f, std::size_t at, uint32_t count) {
    QPolygonF points;
    if (at >= f.size()) return points;
    count = static_cast<uint32_t>(std::min<std::size_t>(count, (f.size() - at) / 4));
    for (uint32_t i = 0; i < count; ++i, at += 4) points << QPointF(f.I16(at), f.I16(at + 2));
    return points;
}

// Parameters are stored in reverse order, so y is the first word and x the second: the words 5, 7
// give the point (7, 5).
QPointF Point(const Fields& f, std::size_t at) {
    return QPointF(f.I16(at + 2), f.I16(at));
}

// A box given as bottom, right, top, left.
QRectF Box(const Fields& f, std::size_t at) {
    // The words bottom 100, right 200, top 10, left 20 give a box from (20, 10) to (200, 100). The
    // corners are not sorted, so a flipped box keeps a negative width.
    return QRectF(QPointF(f.I16(at + 6), f.I16(at + 4)), QPointF(f.I16(at + 2), f.I16(at)));
}

QString Latin1(std::string_view bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The bitmap of a record, its decoding paid from the budget; a pattern's is smaller.
QImage Dib(Device& device, std::string_view dib, bool pattern = false) {
    // The budget is charged the bitmap's full pixel count, even for a pattern; when it cannot be
    // afforded, nothing is decoded and the caller gets a null image. A pattern is capped at
    // kMaxPatternPixels, any other bitmap at its own count.
    if (!device.Afford(qreal(DibPixels(dib)))) return QImage();
    return PackedDibImage(dib, pattern ? kMaxPatternPixels : DibPixels(dib));
}

// Whether a bitmap record carries its bitmap: one without has the smallest size.
bool HasBitmap(const Fields& f) {
    // U32(0) is the record size in words, and the high byte of the function is its count of
    // parameter words. A record without a bitmap is exactly those words plus 3 for size and
    // function: a function with high byte 9 then has 12 words.
    return f.U32(0) != (f.U16(4) >> 8) + 3;
}

// ---- The records, one small player each ----

using Record = PlayedRecord;

// -- The window and the viewport --

void SetWindowOrg(const Record& r) {
    r.dc().window_origin = Point(r.f, p);
}
// Extent records store the height first, so the word at p is the height and p + 2 the width.
void SetWindowExt(const Record& r) {
    r.dc().window_extent = QSizeF(r.f.I16(p + 2), r.f.I16(p));
}
void SetViewportOrg(const Record& r) {
    r.dc().viewport_origin = Point(r.f, p);
}
void SetViewportExt(const Record& r) {
    r.dc().viewport_extent = QSizeF(r.f.I16(p + 2), r.f.I16(p));
}
void OffsetWindowOrg(const Record& r) {
    r.dc().window_origin += Point(r.f, p);
}
void OffsetViewportOrg(const Record& r) {
    r.dc().viewport_origin += Point(r.f, p);
}
// The four words are handed over in the order of the call's arguments, the reverse of how they are
// stored.
void ScaleWindowExt(const Record& r) {
    const Fields& f = r.f;
    r.device.ScaleWindowExtent(f.I16(p + 6), f.I16(p + 4), f.I16(p + 2), f.I16(p));
}
void ScaleViewportExt(const Record& r) {
    const Fields& f = r.f;
    r.device.ScaleViewportExtent(f.I16(p + 6), f.I16(p + 4), f.I16(p + 2), f.I16(p));
}
void SetMapMode(const Record& r) {
    r.dc().map_mode = r.f.I16(p);
}

// -- The device context's settings --

void SetBkMode(const Record& r) {
    // Only 2 makes the background opaque; any other value, unknown ones included, leaves it
    // transparent.
    r.dc().opaque_background = r.f.U16(p) == 2;
}
void SetPolyFillMode(const Record& r) {
    // Only 2 selects winding fill; every other value falls back to odd-even.
    r.dc().fill_rule = r.f.U16(p) == 2 ? Qt::WindingFill : Qt::OddEvenFill;
}
void SetTextAlign(const Record& r) {
    r.dc().text_align = r.f.U16(p);
}
void SetTextColor(const Record& r) {
    r.dc().text_colour = ColourRef(r.f.U32(p));
}
void SetBkColor(const Record& r) {
    r.dc().background = ColourRef(r.f.U32(p));
}
void SaveDc(const Record& r) {
    r.device.SaveState();
}
void RestoreDc(const Record& r) {
    r.device.RestoreState(r.f.I16(p));
}

// -- Lines and shapes --

void MoveTo(const Record& r) {
    r.device.MoveTo(Point(r.f, p));
}
void LineTo(const Record& r) {
    r.device.LineTo(Point(r.f, p));
}
// The pixel is drawn as a one-pixel fill with its colour as a brush for the moment. The selected
// brush is put back afterwards, so later fills are unchanged. The colour is at p and the point
// after it at p + 4.
void SetPixel(const Record& r) {
    const QBrush brush = r.dc().brush;
    r.dc().brush = QBrush(ColourRef(r.f.U32(p)));
    r.device.Fill(QRectF(Point(r.f, p + 4), QSizeF(1, 1)), 0x00F00021);
    r.dc().brush = brush;
}
void Rectangle(const Record& r) {
    r.device.Rectangle(Box(r.f, p));
}
void Ellipse(const Record& r) {
    r.device.Ellipse(Box(r.f, p));
}
void RoundRect(const Record& r) {
    // The box sits after two words, which are passed in call order, the later-stored first.
    r.device.RoundRect(Box(r.f, p + 4), r.f.I16(p + 2), r.f.I16(p));
}
void Arc(const Record& r) {
    // One player serves Arc, Pie and Chord, choosing the kind by the record's function; any
    // function that is neither Arc nor Pie plays as Chord. The end point is at p and the start at
    // p + 4, and the start is passed first.
    const Device::ArcKind kind = r.number == wmf::kArc   ? Device::ArcKind::Arc
                                 : r.number == wmf::kPie ? Device::ArcKind::Pie
                                                         : Device::ArcKind::Chord;
    r.device.Arc(kind, Box(r.f, p + 8), Point(r.f, p + 4), Point(r.f, p));
}
void Polygon(const Record& r) {
    // The point count is at p and the points follow; a count larger than the record holds is cut
    // by Points.
    r.device.Polygon(Points(r.f, p + 2, r.f.U16(p)));
}
void Polyline(const Record& r) {
    r.device.Polyline(Points(r.f, p + 2, r.f.U16(p)));
}
// The record holds the number of polygons, one count per polygon, then all the points in a row. So
// 2 polygons of 3 and 4 points put the first polygon at p + 6 and the second at p + 6 + 12. The
// loop stops once at passes the record's end, dropping the polygons after it.
void PolyPolygon(const Record& r) {
    const uint32_t polygons = r.f.U16(p);
    std::size_t at = p + 2 + 2 * std::size_t{polygons};
    std::vector<QPolygonF> shapes;
    for (uint32_t i = 0; i < polygons && at < r.bytes.size(); ++i) {
        const uint32_t count = r.f.U16(p + 2 + 2 * i);
        shapes.push_back(Points(r.f, at, count));
        at += 4 * std::size_t{count};
    }
    r.device.PolyPolygon(shapes);
}

// -- Clipping --

void IntersectClipRect(const Record& r) {
    r.device.ClipRect(Box(r.f, p), ClipMode::And);
}
void ExcludeClipRect(const Record& r) {
    r.device.ClipRect(Box(r.f, p), ClipMode::Diff);
}
void OffsetClipRgn(const Record& r) {
    r.device.OffsetClip(Point(r.f, p));
}
// Regions are not kept; selecting one, or none, draws everywhere again.
void SelectClipRegion(const Record& r) {
    r.device.ResetClip();
}

// -- Objects --

void SelectObject(const Record& r) {
    // An index outside the table, or of a deleted slot, is ignored, and whatever was selected
    // stays.
    const uint32_t index = r.f.U16(p);
    if (index < r.device.objects.size() && r.device.objects[index]) {
        r.device.Select(*r.device.objects[index]);
    }
}
void DeleteObject(const Record& r) {
    // The freed index goes to empty_slots, so Store gives it to the next object. Deleting an empty
    // or unknown slot does nothing, so no index is listed twice.
    const uint32_t index = r.f.U16(p);
    if (index < r.device.objects.size() && r.device.objects[index]) {
        r.device.objects[index].reset();
        r.device.empty_slots.insert(index);
    }
}
void CreatePen(const Record& r) {
    const Fields& f = r.f;
    // Style at p, width at p + 2 and colour at p + 6; the word at p + 4 is not read.
    Store(r.device, {GdiObject::Type::Pen, MakePen(f.U16(p), f.I16(p + 2), f.U32(p + 6)), {}, {}});
}
void CreateBrush(const Record& r) {
    const Fields& f = r.f;
    // Style at p, colour at p + 2, hatch at p + 6.
    Store(r.device,
          {GdiObject::Type::Brush, {}, MakeBrush(f.U16(p), f.U32(p + 2), f.U16(p + 6)), {}});
}
void DibCreatePatternBrush(const Record& r) {
    // The bitmap follows the two words at p. A pattern that is too large or cannot be afforded
    // still makes a brush, a gray one, so later object indices stay in step.
    const QImage pattern = Dib(r.device, r.f.Bytes(p + 4, r.bytes.size()), true);
    Store(r.device,
          {GdiObject::Type::Brush, {}, pattern.isNull() ? QBrush(Qt::gray) : QBrush(pattern), {}});
}
void CreateFont(const Record& r) {
    const Fields& f = r.f;
    // The font's fields are read at their offsets in the record; the words and bytes between those
    // read are skipped.
    GdiObject font{GdiObject::Type::Font, {}, {}, {}};
    font.font.height = f.I16(p);
    font.font.width = f.I16(p + 2);
    font.font.escapement = f.I16(p + 4);
    font.font.weight = f.I16(p + 8);
    font.font.italic = f.U8(p + 10) != 0;
    font.font.underline = f.U8(p + 11) != 0;
    font.font.strike = f.U8(p + 12) != 0;
    font.font.pitch_and_family = f.U8(p + 17);
    // The face is at most 32 bytes and ends at its first zero; with no zero, all 32 bytes are the
    // name.
    const std::string_view face = f.Bytes(p + 18, 32);
    font.font.face = Latin1(face.substr(0, face.find('\0')));
    Store(r.device, font);
}
// Not drawn, but they take their place in the object table.
void CreateUndrawnObject(const Record& r) {
    Store(r.device, GdiObject{});
}

// -- Text and bitmaps --

void TextOut(const Record& r) {
    // The string is padded to an even length, so the point follows at p + 2 plus the count rounded
    // up: a 5-byte string puts its y and x words at p + 8.
    const uint32_t count = r.f.U16(p);
    const std::size_t after = p + 2 + ((count + 1) & ~1u);
    r.device.Text(Point(r.f, after), Latin1(r.f.Bytes(p + 2, count)), {}, 0, QRectF());
}
void ExtTextOut(const Record& r) {
    const Fields& f = r.f;
    // Here the point comes first (y at p, x at p + 2). Then come the count, the options, an
    // optional rectangle read as left, top, right, bottom, the string padded to even length, and
    // one advance per character.
    const uint32_t count = f.U16(p + 4);
    const uint32_t options = f.U16(p + 6);
    const bool boxed = options & kClippedOrOpaque;
    const std::size_t text_at = p + 8 + (boxed ? 8 : 0);
    const QRectF box =
        boxed ? QRectF(QPointF(f.I16(p + 8), f.I16(p + 10)), QPointF(f.I16(p + 12), f.I16(p + 14)))
              : QRectF();
    const QString text = Latin1(f.Bytes(text_at, count));
    std::vector<qreal> advances;
    const std::size_t dx_at = text_at + ((count + 1) & ~1u);
    // The advances are used only when the record holds one for every character: 3 characters need
    // 6 bytes from dx_at. Otherwise none are passed.
    if (dx_at + 2 * std::size_t(text.size()) <= r.bytes.size()) {
        for (qsizetype i = 0; i < text.size(); ++i) advances.push_back(f.I16(dx_at + 2 * i));
    }
    r.device.Text(Point(f, p), text, advances, options, box);
}
void PatBlt(const Record& r) {
    const Fields& f = r.f;
    // The raster operation is the 32-bit word at p. The rectangle follows stored as height, width,
    // y, x, so x is at p + 10 and height at p + 4.
    r.device.Fill(QRectF(f.I16(p + 10), f.I16(p + 8), f.I16(p + 6), f.I16(p + 4)), f.U32(p));
}
void StretchDib(const Record& r) {
    const Fields& f = r.f;
    const QImage image = Dib(r.device, f.Bytes(p + 22, r.bytes.size()));
    QRectF source(f.I16(p + 12), f.I16(p + 10), f.I16(p + 8), f.I16(p + 6));
    // The source's top is measured from the bitmap's bottom row. In a 100-row image, a source at y
    // 10 of height 20 gets top 100 − 10 − 20 = 70.
    if (!image.isNull()) source.moveTop(image.height() - source.top() - source.height());
    // A source outside the image, or any source when the image is null, falls back to the whole
    // image.
    if (!QRectF(image.rect()).contains(source.normalized())) source = image.rect();
    r.device.Bitmap(QRectF(f.I16(p + 20), f.I16(p + 18), f.I16(p + 16), f.I16(p + 14)), image,
                    source, f.U32(p));
}
void DibBlt(const Record& r) {
    const Fields& f = r.f;
    // DibStretchBlt stores a source width and height before its source point, four bytes more than
    // DibBitBlt, whose source takes the destination's size. A record without a bitmap becomes a
    // fill of the destination with the raster operation.
    const bool stretch = r.number == wmf::kDibStretchBlt;
    const uint32_t rop = f.U32(p);
    if (!HasBitmap(f)) {
        const std::size_t at = p + 10;  // destination height, after a reserved word
        r.device.Fill(QRectF(f.I16(at + 6), f.I16(at + 4), f.I16(at + 2), f.I16(at)), rop);
        return;
    }
    const std::size_t at = p + (stretch ? 12 : 8);  // destination height
    const QImage image = Dib(r.device, f.Bytes(at + 8, r.bytes.size()));
    const QRectF box(f.I16(at + 6), f.I16(at + 4), f.I16(at + 2), f.I16(at));
    QRectF source(f.I16(p + (stretch ? 10 : 6)), f.I16(p + (stretch ? 8 : 4)),
                  stretch ? f.I16(p + 6) : box.width(), stretch ? f.I16(p + 4) : box.height());
    if (!QRectF(image.rect()).contains(source.normalized())) source = image.rect();
    r.device.Bitmap(box, image, source, rop);
}
// The source's size, at p + 12 and p + 10, also sizes the destination, so the bitmap is copied one
// to one. After the clamp, a source outside the image sizes the destination as the whole image.
void SetDibToDev(const Record& r) {
    const Fields& f = r.f;
    const QImage image = Dib(r.device, f.Bytes(p + 18, r.bytes.size()));
    QRectF source(f.I16(p + 8), f.I16(p + 6), f.I16(p + 12), f.I16(p + 10));
    if (!QRectF(image.rect()).contains(source.normalized())) source = image.rect();
    r.device.Bitmap(QRectF(f.I16(p + 16), f.I16(p + 14), source.width(), source.height()), image,
                    source, kSrcCopy);
}

// The player of each record function; records that do not draw, or that this player
// does not know, have none.
constexpr std::pair<uint16_t, RecordPlayer> kRecordPlayers[] = {
    {wmf::kSetWindowOrg, SetWindowOrg},
    {wmf::kSetWindowExt, SetWindowExt},
    {wmf::kSetViewportOrg, SetViewportOrg},
    {wmf::kSetViewportExt, SetViewportExt},
    {wmf::kOffsetWindowOrg, OffsetWindowOrg},
    {wmf::kOffsetViewportOrg, OffsetViewportOrg},
    {wmf::kScaleWindowExt, ScaleWindowExt},
    {wmf::kScaleViewportExt, ScaleViewportExt},
    {wmf::kSetMapMode, SetMapMode},
    {wmf::kSetBkMode, SetBkMode},
    {wmf::kSetPolyFillMode, SetPolyFillMode},
    {wmf::kSetTextAlign, SetTextAlign},
    {wmf::kSetTextColor, SetTextColor},
    {wmf::kSetBkColor, SetBkColor},
    {wmf::kSaveDc, SaveDc},
    {wmf::kRestoreDc, RestoreDc},
    {wmf::kMoveTo, MoveTo},
    {wmf::kLineTo, LineTo},
    {wmf::kSetPixel, SetPixel},
    {wmf::kRectangle, Rectangle},
    {wmf::kEllipse, Ellipse},
    {wmf::kRoundRect, RoundRect},
    {wmf::kArc, Arc},
    {wmf::kPie, Arc},
    {wmf::kChord, Arc},
    {wmf::kPolygon, Polygon},
    {wmf::kPolyline, Polyline},
    {wmf::kPolyPolygon, PolyPolygon},
    {wmf::kIntersectClipRect, IntersectClipRect},
    {wmf::kExcludeClipRect, ExcludeClipRect},
    {wmf::kOffsetClipRgn, OffsetClipRgn},
    {wmf::kSelectClipRegion, SelectClipRegion},
    {wmf::kSelectObject, SelectObject},
    {wmf::kDeleteObject, DeleteObject},
    {wmf::kCreatePen, CreatePen},
    {wmf::kCreateBrush, CreateBrush},
    {wmf::kDibCreatePatternBrush, DibCreatePatternBrush},
    {wmf::kCreateFont, CreateFont},
    {wmf::kCreatePalette, CreateUndrawnObject},
    {wmf::kCreatePatternBrush, CreateUndrawnObject},
    {wmf::kCreateRegion, CreateUndrawnObject},
    {wmf::kTextOut, TextOut},
    {wmf::kExtTextOut, ExtTextOut},
    {wmf::kPatBlt, PatBlt},
    {wmf::kStretchDib, StretchDib},
    {wmf::kDibStretchBlt, DibBlt},
    {wmf::kDibBitBlt, DibBlt},
    {wmf::kSetDibToDev, SetDibToDev},
};

// The table is searched linearly for each record. A function with no entry draws nothing, and
// PlayWmf still moves past it.
void PlayRecord(Device& device, const Fields& f, std::string_view bytes, uint16_t function) {
    for (const auto& [number, player] : kRecordPlayers) {
        if (number == function) return player(Record{device, f, bytes, function});
    }
}

}  // namespace

// The colour table's length follows from the header. A 12-byte core header has 3-byte entries,
// 2^bits of them at 8 bits or fewer. A header of 40 or more bytes has 4-byte entries, as many as
// its used-colour count (at most 256), or else 2^bits. A 40-byte header with compression 3 adds 12
// bytes of masks. So a 40-byte, 8-bit header with no count gives 40 + 1024 bytes before the
// pixels. Other header sizes, or a table past the bytes, give a null image.
QImage PackedDibImage(std::string_view dib, std::int64_t max_pixels) {
    const Fields f(dib);
    const uint32_t header = f.U32(0);
    std::size_t table = 0;
    if (header == 12) {
        const uint32_t bits = f.U16(10);
        table = bits <= 8 ? 3 * (std::size_t{1} << bits) : 0;
    } else if (header >= 40) {
        const uint32_t bits = f.U16(14);
        const uint32_t used = f.U32(32);
        table = 4 * (used != 0   ? std::min<std::size_t>(used, 256)
                     : bits <= 8 ? std::size_t{1} << bits
                                 : 0);
        if (header == 40 && f.U32(16) == 3) table += 12;  // BI_BITFIELDS masks
    } else {
        return QImage();
    }
    const std::size_t info = header + table;
    if (info > dib.size()) return QImage();
    return DibImage(dib.substr(0, info), dib.substr(info), max_pixels);
}

// The placeable box is in its own units per inch, 1440 when it gives 0, and is mapped onto the
// whole image. per_mm is the image's pixels per millimetre of the box's physical size: a
// 2880-unit-wide box is 2 inches, 50.8 mm, so a 200-pixel image gives 200 / 50.8.
void PlayWmf(std::string_view bytes, QImage& image) {
    const Fields header(bytes);
    const std::optional<PlaceableHeader> placeable = ReadPlaceableHeader(bytes);
    if (!placeable || bytes.size() < kPlaceableHeaderSize + 18) return;
    const QRectF box(QPointF(placeable->left, placeable->top),
                     QPointF(placeable->right, placeable->bottom));
    // The METAHEADER gives its own size in words at its byte 2, and the records start after it; a
    // size under 18 bytes ends playing.
    const std::size_t meta_header = 2 * std::size_t{header.U16(kPlaceableHeaderSize + 2)};
    if (meta_header < 18 || box.width() == 0 || box.height() == 0) return;
    const double inch = placeable->inch != 0 ? placeable->inch : 1440;
    // The picture is played as GDI plays one into a box: the bounding box is the
    // window, the image the viewport; the file's own window replaces it.
    const QSizeF per_mm(image.width() / (std::abs(box.width()) / inch * 25.4),
                        image.height() / (std::abs(box.height()) / inch * 25.4));
    Device device(image, QTransform(), per_mm);
    device.dc.map_mode = kMapAnisotropic;
    device.dc.window_origin = box.topLeft();
    device.dc.window_extent = box.size();
    device.dc.viewport_extent = QSizeF(image.size());
    std::string_view rest =
        bytes.substr(std::min(bytes.size(), kPlaceableHeaderSize + meta_header));
    // Playing stops at the end-of-file record, at a size under 6 bytes or past the bytes left, or
    // once NextRecord refuses more.
    while (rest.size() >= kParams && device.NextRecord()) {
        // rdSize counts 16-bit words; it is widened before doubling, so a size near 2^32 words
        // cannot wrap. For example, 3 words give 6 bytes, a record with no parameters.
        const uint64_t size = uint64_t{Fields(rest).U32(0)} * 2;
        if (size < kParams || size > rest.size()) break;
        const Fields f(rest.substr(0, size));
        const uint16_t function = f.U16(4);
        if (function == wmf::kEof) break;
        PlayRecord(device, f, rest.substr(0, size), function);
        rest.remove_prefix(size);
    }
}

}  // namespace quom::metafile
