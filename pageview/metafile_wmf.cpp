// Windows metafiles: after the 22-byte placeable header and the METAHEADER, records of
// rdSize (words, 32 bits), rdFunction (16 bits) and their parameters, 16-bit words in
// reverse order of the call's arguments.
#include "metafile_device.h"
#include "metafile_dib.h"
#include "metafile_formats.h"
#include "picture_headers.h"

namespace quom::metafile {

namespace {

namespace meta {
// The META_ function numbers. Their high byte is the record's parameter word count when it carries
// no variable data, which HasBitmap relies on.
constexpr uint32_t kEof = 0x0000, kSaveDc = 0x001E, kCreatePalette = 0x00F7, kSetBkMode = 0x0102,
                   kSetMapMode = 0x0103, kSetPolyFillMode = 0x0106, kRestoreDc = 0x0127,
                   kSelectClipRegion = 0x012C, kSelectObject = 0x012D, kSetTextAlign = 0x012E,
                   kDibCreatePatternBrush = 0x0142, kDeleteObject = 0x01F0,
                   kCreatePatternBrush = 0x01F9, kSetBkColor = 0x0201, kSetTextColor = 0x0209,
                   kSetWindowOrg = 0x020B, kSetWindowExt = 0x020C, kSetViewportOrg = 0x020D,
                   kSetViewportExt = 0x020E, kOffsetWindowOrg = 0x020F, kOffsetViewportOrg = 0x0211,
                   kLineTo = 0x0213, kMoveTo = 0x0214, kOffsetClipRgn = 0x0220, kCreatePen = 0x02FA,
                   kCreateFont = 0x02FB, kCreateBrush = 0x02FC, kPolygon = 0x0324,
                   kPolyline = 0x0325, kScaleWindowExt = 0x0410, kScaleViewportExt = 0x0412,
                   kExcludeClipRect = 0x0415, kIntersectClipRect = 0x0416, kEllipse = 0x0418,
                   kRectangle = 0x041B, kSetPixel = 0x041F, kTextOut = 0x0521,
                   kPolyPolygon = 0x0538, kRoundRect = 0x061C, kPatBlt = 0x061D,
                   kCreateRegion = 0x06FF, kArc = 0x0817, kPie = 0x081A, kChord = 0x0830,
                   kDibBitBlt = 0x0940, kExtTextOut = 0x0A32, kDibStretchBlt = 0x0B41,
                   kSetDibToDev = 0x0D33, kStretchDib = 0x0F43;
}  // namespace meta

// Every record starts with a 32-bit rdSize and a 16-bit rdFunction.
constexpr std::size_t kParams = 6;  // offset of a record's first parameter
constexpr std::size_t p = kParams;
// Either flag means a rectangle sits between the options and the string.
constexpr uint32_t kClippedOrOpaque = 0x0006;  // ETO_OPAQUE | ETO_CLIPPED
constexpr uint32_t kSrcCopy = 0x00CC0020;

void Store(Device& device, GdiObject object) {
    // The lowest empty slot takes the object, found without a walk over the table: a
    // file of many objects, deleted and made again, would otherwise cost the table's
    // length for each.
    if (!device.empty_slots.empty()) {
        // kDeleteObject fills empty_slots; its first element is the lowest free index.
        device.objects[*device.empty_slots.begin()] = std::move(object);
        device.empty_slots.erase(device.empty_slots.begin());
    } else if (device.objects.size() < 65536) {
        device.objects.push_back(std::move(object));
    }
}

QPolygonF Points(const Fields& f, std::size_t at, uint32_t count) {
    QPolygonF points;
    if (at >= f.size()) return points;
    count = static_cast<uint32_t>(std::min<std::size_t>(count, (f.size() - at) / 4));
    for (uint32_t i = 0; i < count; ++i, at += 4) points << QPointF(f.I16(at), f.I16(at + 2));
    return points;
}

// Parameters are stored in reverse, so y comes first: MoveTo(10, 20) is stored as 20, 10.
QPointF Point(const Fields& f, std::size_t at) {
    return QPointF(f.I16(at + 2), f.I16(at));
}

// A box given as bottom, right, top, left.
QRectF Box(const Fields& f, std::size_t at) {
    // Bottom is at at, right at at + 2, top at at + 4 and left at at + 6; the corners are (left,
    // top) and (right, bottom).
    return QRectF(QPointF(f.I16(at + 6), f.I16(at + 4)), QPointF(f.I16(at + 2), f.I16(at)));
}

QString Latin1(std::string_view bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The bitmap of a record, its decoding paid from the budget; a pattern's is smaller.
QImage Dib(Device& device, std::string_view dib, bool pattern = false) {
    // As for EMF, the pixel count is paid from the device's budget before decoding, and a pattern
    // gets the smaller limit.
    if (!device.Afford(qreal(DibPixels(dib)))) return QImage();
    return PackedDibImage(dib, pattern ? kMaxPatternPixels : DibPixels(dib));
}

// Whether a bitmap record carries its bitmap: one without has the smallest size.
bool HasBitmap(const Fields& f) {
    // rdSize counts 16-bit words: 3 for the size and function, plus the high byte's parameter
    // count. META_DIBBITBLT, 0x0940, with rdSize 9 + 3 = 12 holds no bitmap.
    return f.U32(0) != (f.U16(4) >> 8) + 3;
}

void Record(Device& device, const Fields& f, std::string_view record, uint32_t function) {
    DeviceContext& dc = device.dc;
    switch (function) {
        case meta::kSetWindowOrg:
            dc.window_origin = Point(f, p);
            break;
        case meta::kSetWindowExt:
            // The extent is stored height first, so the width is at p + 2.
            dc.window_extent = QSizeF(f.I16(p + 2), f.I16(p));
            break;
        case meta::kSetViewportOrg:
            dc.viewport_origin = Point(f, p);
            break;
        case meta::kSetViewportExt:
            dc.viewport_extent = QSizeF(f.I16(p + 2), f.I16(p));
            break;
        case meta::kOffsetWindowOrg:
            dc.window_origin += Point(f, p);
            break;
        case meta::kOffsetViewportOrg:
            dc.viewport_origin += Point(f, p);
            break;
        case meta::kScaleWindowExt:
            // Reversed as well: xNum at p + 6, xDenom at p + 4, yNum at p + 2, yDenom at p.
            device.ScaleWindowExtent(f.I16(p + 6), f.I16(p + 4), f.I16(p + 2), f.I16(p));
            break;
        case meta::kScaleViewportExt:
            device.ScaleViewportExtent(f.I16(p + 6), f.I16(p + 4), f.I16(p + 2), f.I16(p));
            break;
        case meta::kSetMapMode:
            dc.map_mode = f.I16(p);
            break;
        case meta::kSetBkMode:
            dc.opaque_background = f.U16(p) == 2;
            break;
        case meta::kSetPolyFillMode:
            dc.fill_rule = f.U16(p) == 2 ? Qt::WindingFill : Qt::OddEvenFill;
            break;
        case meta::kSetTextAlign:
            dc.text_align = f.U16(p);
            break;
        case meta::kSetTextColor:
            // The COLORREF is the one 32-bit parameter.
            dc.text_colour = ColourRef(f.U32(p));
            break;
        case meta::kSetBkColor:
            dc.background = ColourRef(f.U32(p));
            break;
        case meta::kMoveTo:
            device.MoveTo(Point(f, p));
            break;
        case meta::kLineTo:
            device.LineTo(Point(f, p));
            break;
        case meta::kSaveDc:
            device.SaveState();
            break;
        case meta::kRestoreDc:
            // Read as a signed 16-bit value.
            device.RestoreState(f.I16(p));
            break;
        case meta::kSetPixel: {
            const QBrush brush = dc.brush;
            dc.brush = QBrush(ColourRef(f.U32(p)));
            // The colour is stored first, at p, and the point's y and x after it.
            device.Fill(QRectF(Point(f, p + 4), QSizeF(1, 1)), 0x00F00021);
            dc.brush = brush;
            break;
        }
        case meta::kRectangle:
            device.Rectangle(Box(f, p));
            break;
        case meta::kEllipse:
            device.Ellipse(Box(f, p));
            break;
        case meta::kRoundRect:
            // The corner height is at p, the width at p + 2 and the box from p + 4.
            device.RoundRect(Box(f, p + 4), f.I16(p + 2), f.I16(p));
            break;
        case meta::kArc:
        case meta::kPie:
        case meta::kChord:
            // The end point is at p, the start point at p + 4 and the box at p + 8.
            device.Arc(function == meta::kArc   ? Device::ArcKind::Arc
                       : function == meta::kPie ? Device::ArcKind::Pie
                                                : Device::ArcKind::Chord,
                       Box(f, p + 8), Point(f, p + 4), Point(f, p));
            break;
        case meta::kPolygon:
            device.Polygon(Points(f, p + 2, f.U16(p)));
            break;
        case meta::kPolyline:
            device.Polyline(Points(f, p + 2, f.U16(p)));
            break;
        case meta::kPolyPolygon: {
            // A polygon count, one point count per polygon, then all the points. With counts 3 and
            // 4, the counts sit at p + 2 and p + 4, and the points at p + 6 and p + 18.
            const uint32_t polygons = f.U16(p);
            std::size_t at = p + 2 + 2 * std::size_t{polygons};
            std::vector<QPolygonF> shapes;
            for (uint32_t i = 0; i < polygons && at < record.size(); ++i) {
                const uint32_t count = f.U16(p + 2 + 2 * i);
                shapes.push_back(Points(f, at, count));
                at += 4 * std::size_t{count};
            }
            device.PolyPolygon(shapes);
            break;
        }
        case meta::kIntersectClipRect:
            device.ClipRect(Box(f, p), ClipMode::And);
            break;
        case meta::kExcludeClipRect:
            device.ClipRect(Box(f, p), ClipMode::Diff);
            break;
        case meta::kOffsetClipRgn:
            device.OffsetClip(Point(f, p));
            break;
        case meta::kSelectClipRegion:
            // Regions are not kept; selecting one, or none, draws everywhere again.
            device.ResetClip();
            break;
        case meta::kSelectObject: {
            // Indices are those Store handed out in creation order.
            const uint32_t index = f.U16(p);
            if (index < device.objects.size() && device.objects[index]) {
                device.Select(*device.objects[index]);
            }
            break;
        }
        case meta::kDeleteObject:
            // The freed index goes to empty_slots so that the next creation record takes it.
            if (f.U16(p) < device.objects.size() && device.objects[f.U16(p)]) {
                device.objects[f.U16(p)].reset();
                device.empty_slots.insert(f.U16(p));
            }
            break;
        case meta::kCreatePen:
            // LOGPEN16: style at p, width x at p + 2 (y at p + 4 is not read), colour at p + 6.
            Store(device,
                  {GdiObject::Type::Pen, MakePen(f.U16(p), f.I16(p + 2), f.U32(p + 6)), {}, {}});
            break;
        case meta::kCreateBrush:
            // LOGBRUSH16: style at p, 32-bit colour at p + 2, hatch at p + 6.
            Store(
                device,
                {GdiObject::Type::Brush, {}, MakeBrush(f.U16(p), f.U32(p + 2), f.U16(p + 6)), {}});
            break;
        case meta::kDibCreatePatternBrush: {
            // The packed DIB follows the brush style and colour usage words.
            const QImage pattern = Dib(device, f.Bytes(p + 4, record.size()), true);
            Store(device, {GdiObject::Type::Brush,
                           {},
                           pattern.isNull() ? QBrush(Qt::gray) : QBrush(pattern),
                           {}});
            break;
        }
        case meta::kCreateFont: {
            // LOGFONT16: orientation (p + 6) and bytes p + 13 to p + 16 are skipped. The face is
            // up to 32 bytes from p + 18, cut at the first zero, or taken whole if there is none.
            GdiObject font{GdiObject::Type::Font, {}, {}, {}};
            font.font.height = f.I16(p);
            font.font.width = f.I16(p + 2);
            font.font.escapement = f.I16(p + 4);
            font.font.weight = f.I16(p + 8);
            font.font.italic = f.U8(p + 10) != 0;
            font.font.underline = f.U8(p + 11) != 0;
            font.font.strike = f.U8(p + 12) != 0;
            font.font.pitch_and_family = f.U8(p + 17);
            const std::string_view face = f.Bytes(p + 18, 32);
            font.font.face = Latin1(face.substr(0, face.find('\0')));
            Store(device, font);
            break;
        }
        case meta::kCreatePalette:
        case meta::kCreatePatternBrush:
        case meta::kCreateRegion:
            // Not drawn, but they take their place in the object table.
            Store(device, GdiObject{});
            break;
        case meta::kTextOut: {
            const uint32_t count = f.U16(p);
            // The string is padded to an even length; y and x follow it, so a count of 5 puts them
            // at p + 8.
            const std::size_t after = p + 2 + ((count + 1) & ~1u);
            device.Text(Point(f, after), Latin1(f.Bytes(p + 2, count)), {}, 0, QRectF());
            break;
        }
        case meta::kExtTextOut: {
            // y is at p, x at p + 2, the count at p + 4 and the options at p + 6. The rectangle is
            // stored left, top, right, bottom, not reversed.
            const uint32_t count = f.U16(p + 4);
            const uint32_t options = f.U16(p + 6);
            const bool boxed = options & kClippedOrOpaque;
            const std::size_t text_at = p + 8 + (boxed ? 8 : 0);
            const QRectF box = boxed ? QRectF(QPointF(f.I16(p + 8), f.I16(p + 10)),
                                              QPointF(f.I16(p + 12), f.I16(p + 14)))
                                     : QRectF();
            const QString text = Latin1(f.Bytes(text_at, count));
            std::vector<qreal> advances;
            const std::size_t dx_at = text_at + ((count + 1) & ~1u);
            // The advances are taken only when one 16-bit value per character fits in the record.
            if (dx_at + 2 * std::size_t(text.size()) <= record.size()) {
                for (qsizetype i = 0; i < text.size(); ++i)
                    advances.push_back(f.I16(dx_at + 2 * i));
            }
            device.Text(Point(f, p), text, advances, options, box);
            break;
        }
        case meta::kPatBlt:
            // The raster operation is the 32-bit value at p, then height, width, y and x in
            // reverse.
            device.Fill(QRectF(f.I16(p + 10), f.I16(p + 8), f.I16(p + 6), f.I16(p + 4)), f.U32(p));
            break;
        case meta::kStretchDib: {
            // StretchDIB: source box at p + 6 to p + 12, destination at p + 14 to p + 20, and the
            // packed DIB from p + 22.
            const QImage image = Dib(device, f.Bytes(p + 22, record.size()));
            QRectF source(f.I16(p + 12), f.I16(p + 10), f.I16(p + 8), f.I16(p + 6));
            // ySrc is counted from the image's last row: in 50 rows, a top of 0 and a height of 10
            // becomes 40.
            if (!image.isNull()) source.moveTop(image.height() - source.top() - source.height());
            if (!QRectF(image.rect()).contains(source.normalized())) source = image.rect();
            device.Bitmap(QRectF(f.I16(p + 20), f.I16(p + 18), f.I16(p + 16), f.I16(p + 14)), image,
                          source, f.U32(p));
            break;
        }
        case meta::kDibStretchBlt:
        case meta::kDibBitBlt: {
            const bool stretch = function == meta::kDibStretchBlt;
            const uint32_t rop = f.U32(p);
            if (!HasBitmap(f)) {
                // Without a bitmap, the record holds rop, ySrc, xSrc, a reserved word, then the
                // destination.
                const std::size_t at = p + 10;  // destination height, after a reserved word
                device.Fill(QRectF(f.I16(at + 6), f.I16(at + 4), f.I16(at + 2), f.I16(at)), rop);
                break;
            }
            // With a bitmap, StretchBlt has source height and width before ySrc and xSrc, so its
            // destination starts 4 bytes later. The packed DIB follows the destination box.
            const std::size_t at = p + (stretch ? 12 : 8);  // destination height
            const QImage image = Dib(device, f.Bytes(at + 8, record.size()));
            QRectF box(f.I16(at + 6), f.I16(at + 4), f.I16(at + 2), f.I16(at));
            QRectF source(f.I16(p + (stretch ? 10 : 6)), f.I16(p + (stretch ? 8 : 4)),
                          stretch ? f.I16(p + 6) : box.width(),
                          stretch ? f.I16(p + 4) : box.height());
            if (!QRectF(image.rect()).contains(source.normalized())) source = image.rect();
            device.Bitmap(box, image, source, rop);
            break;
        }
        case meta::kSetDibToDev: {
            const QImage image = Dib(device, f.Bytes(p + 18, record.size()));
            // SetDIBitsToDevice: colour use, scan count and start scan, then ySrc, xSrc, height
            // and width, then yDest, xDest, and the DIB at p + 18. Its source is not flipped.
            QRectF source(f.I16(p + 8), f.I16(p + 6), f.I16(p + 12), f.I16(p + 10));
            if (!QRectF(image.rect()).contains(source.normalized())) source = image.rect();
            device.Bitmap(QRectF(f.I16(p + 16), f.I16(p + 14), source.width(), source.height()),
                          image, source, kSrcCopy);
            break;
        }
        default:
            break;
    }
}

}  // namespace

QImage PackedDibImage(std::string_view dib, std::int64_t max_pixels) {
    const Fields f(dib);
    const uint32_t header = f.U32(0);
    std::size_t table = 0;
    // A 12-byte core header keeps its bit count at 10 and uses 3-byte colour entries.
    if (header == 12) {
        const uint32_t bits = f.U16(10);
        table = bits <= 8 ? 3 * (std::size_t{1} << bits) : 0;
    } else if (header >= 40) {
        const uint32_t bits = f.U16(14);
        // biClrUsed, capped at 256, sets the table size; when it is zero, a depth of 8 bits or
        // less has a full table, and more bits have none. A 40-byte, 8-bit header with biClrUsed 0
        // has a 1024-byte table, so its bits begin at 1064.
        const uint32_t used = f.U32(32);
        table = 4 * (used != 0   ? std::min<std::size_t>(used, 256)
                     : bits <= 8 ? std::size_t{1} << bits
                                 : 0);
        // Any other header size under 40 yields a null image.
        if (header == 40 && f.U32(16) == 3) table += 12;  // BI_BITFIELDS masks
    } else {
        return QImage();
    }
    const std::size_t info = header + table;
    if (info > dib.size()) return QImage();
    return DibImage(dib.substr(0, info), dib.substr(info), max_pixels);
}

void PlayWmf(std::string_view bytes, QImage& image) {
    const Fields header(bytes);
    const std::optional<PlaceableHeader> placeable = ReadPlaceableHeader(bytes);
    if (!placeable || bytes.size() < kPlaceableHeaderSize + 18) return;
    const QRectF box(QPointF(placeable->left, placeable->top),
                     QPointF(placeable->right, placeable->bottom));
    // mtHeaderSize, in 16-bit words, follows the placeable header; doubled, it is the METAHEADER's
    // length in bytes.
    const std::size_t meta_header = 2 * std::size_t{header.U16(kPlaceableHeaderSize + 2)};
    if (meta_header < 18 || box.width() == 0 || box.height() == 0) return;
    // The placeable header's units per inch; zero is taken as 1440.
    const double inch = placeable->inch != 0 ? placeable->inch : 1440;
    // The picture is played as GDI plays one into a box: the bounding box is the
    // window, the image the viewport; the file's own window replaces it.
    const QSizeF per_mm(image.width() / (std::abs(box.width()) / inch * 25.4),
                        image.height() / (std::abs(box.height()) / inch * 25.4));
    // The identity transform leaves all scaling to the window and viewport set below.
    Device device(image, QTransform(), per_mm);
    device.dc.map_mode = kMapAnisotropic;
    device.dc.window_origin = box.topLeft();
    device.dc.window_extent = box.size();
    device.dc.viewport_extent = QSizeF(image.size());
    // Records begin after both headers; a header length past the end leaves nothing to play.
    std::string_view rest =
        bytes.substr(std::min(bytes.size(), kPlaceableHeaderSize + meta_header));
    while (rest.size() >= kParams && device.NextRecord()) {
        // rdSize counts words; widening before doubling keeps the size from overflowing.
        const uint64_t size = uint64_t{Fields(rest).U32(0)} * 2;
        // A record shorter than its own size and function fields, or one past the end, ends play,
        // as do META_EOF and a refusal from NextRecord.
        if (size < kParams || size > rest.size()) break;
        const Fields f(rest.substr(0, size));
        const uint32_t function = f.U16(4);
        if (function == meta::kEof) break;
        Record(device, f, rest.substr(0, size), function);
        rest.remove_prefix(size);
    }
}

}  // namespace quom::metafile
