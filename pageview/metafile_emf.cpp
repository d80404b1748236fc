// Enhanced metafiles: records of iType, nSize (bytes), then the parameters.
#include <cmath>

#include "metafile_device.h"
#include "metafile_dib.h"
#include "metafile_formats.h"

namespace quom::metafile {

namespace {

namespace emr {
// The EMF record types that PlayRecord tells apart by iType; any record of another type falls to
// its default case and is skipped without drawing.
constexpr uint32_t kHeader = 1, kPolyBezier = 2, kPolygon = 3, kPolyline = 4, kPolyBezierTo = 5,
                   kPolylineTo = 6, kPolyPolyline = 7, kPolyPolygon = 8, kSetWindowExt = 9,
                   kSetWindowOrg = 10, kSetViewportExt = 11, kSetViewportOrg = 12, kEof = 14,
                   kSetPixel = 15, kSetMapMode = 17, kSetBkMode = 18, kSetPolyFillMode = 19,
                   kSetTextAlign = 22, kSetTextColor = 24, kSetBkColor = 25, kOffsetClipRgn = 26,
                   kMoveTo = 27, kExcludeClipRect = 29, kIntersectClipRect = 30,
                   kScaleViewportExt = 31, kScaleWindowExt = 32, kSaveDc = 33, kRestoreDc = 34,
                   kSetWorldTransform = 35, kModifyWorldTransform = 36, kSelectObject = 37,
                   kCreatePen = 38, kCreateBrush = 39, kDeleteObject = 40, kAngleArc = 41,
                   kEllipse = 42, kRectangle = 43, kRoundRect = 44, kArc = 45, kChord = 46,
                   kPie = 47, kLineTo = 54, kArcTo = 55, kPolyDraw = 56, kSetArcDirection = 57,
                   kBeginPath = 59, kEndPath = 60, kCloseFigure = 61, kFillPath = 62,
                   kStrokeAndFillPath = 63, kStrokePath = 64, kSelectClipPath = 67, kAbortPath = 68,
                   kFillRgn = 71, kPaintRgn = 74, kExtSelectClipRgn = 75, kBitBlt = 76,
                   kStretchBlt = 77, kMaskBlt = 78, kSetDiBitsToDevice = 80, kStretchDiBits = 81,
                   kCreateFont = 82, kExtTextOutA = 83, kExtTextOutW = 84, kPolyBezier16 = 85,
                   kPolygon16 = 86, kPolyline16 = 87, kPolyBezierTo16 = 88, kPolylineTo16 = 89,
                   kPolyPolyline16 = 90, kPolyPolygon16 = 91, kPolyDraw16 = 92,
                   kCreateMonoBrush = 93, kCreateDibPatternBrush = 94, kExtCreatePen = 95,
                   kAlphaBlend = 114, kTransparentBlt = 116;
}  // namespace emr

// An object index with this top bit set names a stock object rather than a slot of the metafile's
// table; the remaining bits, passed to StockObject, pick which one.
constexpr uint32_t kStockFlag = 0x80000000;
// The plain copy raster operation, passed for the bitmap records whose own field at that place is
// not a raster operation.
constexpr uint32_t kSrcCopy = 0x00CC0020;

// Reads count points from at onward, 4 bytes each (two 16-bit values) or 8 (two 32-bit values),
// and cuts count to the points the record holds. For example, a 40-byte record read from 28 with
// 32-bit points yields (40 - 28) / 8 = 1 point, even when count says 5. The early return keeps
// f.size() - at from wrapping.
QPolygonF Points(const Fields& f, std::size_t at, uint32_t count, bool sixteen) {
    QPolygonF points;
    const std::size_t step = sixteen ? 4 : 8;
    if (at >= f.size()) return points;
    count = static_cast<uint32_t>(std::min<std::size_t>(count, (f.size() - at) / step));
    points.reserve(count);
    for (uint32_t i = 0; i < count; ++i, at += step) {
        points << (sixteen ? QPointF(f.I16(at), f.I16(at + 2)) : QPointF(f.I32(at), f.I32(at + 4)));
    }
    return points;
}

QPointF Point(const Fields& f, std::size_t at) {
    return QPointF(f.I32(at), f.I32(at + 4));
}

// The RECTL's left, top, right and bottom become two corners without normalizing, so a right edge
// left of the left edge gives a negative width.
QRectF Box(const Fields& f, std::size_t at) {
    return QRectF(QPointF(f.I32(at), f.I32(at + 4)), QPointF(f.I32(at + 8), f.I32(at + 12)));
}

// The record holds the polygon count at 24, the total point count at 28 (not read), one count per
// polygon from 32, then all the points. With two polygons of 3 and 4 32-bit points, the counts sit
// at 32 and 36, the first polygon is read from 40 and the second from 64. Points cuts each polygon
// to what the record holds, and the loop stops once at passes the end.
std::vector<QPolygonF> PolyPolygons(const Fields& f, bool sixteen) {
    const uint32_t polygons = std::min<uint32_t>(f.U32(24), static_cast<uint32_t>(f.size() / 4));
    std::size_t at = 32 + 4 * std::size_t{polygons};
    std::vector<QPolygonF> shapes;
    for (uint32_t i = 0; i < polygons && at < f.size(); ++i) {
        const uint32_t count =
            std::min<uint32_t>(f.U32(32 + 4 * i), static_cast<uint32_t>(f.size()));
        shapes.push_back(Points(f, at, count, sixteen));
        at += std::size_t{count} * (sixteen ? 4 : 8);
    }
    return shapes;
}

// A region's rectangles (RGNDATA), in device units.
QPainterPath Region(const Fields& f, std::size_t at, std::size_t size) {
    // Winding fill makes overlapping rectangles add up instead of cancelling each other.
    QPainterPath region;
    region.setFillRule(Qt::WindingFill);
    // The RGNDATA header keeps the rectangle count at at + 8 and takes 32 bytes, so the 16-byte
    // rectangles begin at at + 32.
    const uint32_t count = f.U32(at + 8);
    const std::size_t first = at + 32;
    // Only rectangles lying wholly inside both the record and the region's stated size are added.
    // With size 64, the rectangles at at + 32 and at + 48 fit, and a third, which would end at at
    // + 80, is left out.
    for (uint32_t i = 0;
         i < count && first + 16 * (std::size_t{i} + 1) <= std::min(f.size(), at + size); ++i) {
        region.addRect(Box(f, first + 16 * i).normalized());
    }
    return region;
}

// The bitmap of a record, its decoding paid from the budget; a pattern's is smaller.
QImage RecordDib(Device& device, const Fields& f, std::string_view record, std::size_t info_at,
                 std::size_t bits_at, bool pattern = false) {
    // Both offsets are counted from the record's start. The checks compare each size with what
    // remains after its offset, so an offset plus a size can never overflow.
    const uint32_t info_offset = f.U32(info_at), info_size = f.U32(info_at + 4);
    const uint32_t bits_offset = f.U32(bits_at), bits_size = f.U32(bits_at + 4);
    if (info_size == 0 || info_offset > record.size() || info_size > record.size() - info_offset ||
        bits_offset > record.size() || bits_size > record.size() - bits_offset)
        return QImage();
    const std::string_view info = record.substr(info_offset, info_size);
    // The header's pixel count is charged to the device's budget before anything is decoded; when
    // the budget cannot pay, the record gets a null image.
    if (!device.Afford(qreal(DibPixels(info)))) return QImage();
    // A pattern brush's bitmap is given kMaxPatternPixels as its limit; any other bitmap is given
    // its own pixel count.
    return DibImage(info, record.substr(bits_offset, bits_size),
                    pattern ? kMaxPatternPixels : DibPixels(info));
}

// The source box of a bitmap call, top-down; a bottom-up DIB counts ySrc from its
// last row.
QRectF SourceBox(const Fields& f, std::string_view record, std::size_t info_at, const QImage& image,
                 QRectF source) {
    const std::size_t info = f.U32(info_at);
    // A header of 40 bytes or more with a positive height at info + 8 marks a bottom-up DIB, so
    // the source's top is counted from the last row. For example, with 100 rows, a top of 10 and a
    // height of 20, the top becomes 100 - 10 - 20 = 70.
    if (info + 12 <= record.size() && f.U32(info) >= 40 && f.I32(info + 8) > 0) {
        source.moveTop(image.height() - source.top() - source.height());
    }
    // A source box reaching outside the image is replaced by the whole image.
    if (!QRectF(image.rect()).contains(source.normalized())) source = image.rect();
    return source;
}

// The EMRTEXT starts at 36, so its offDx is at 72: one 32-bit advance per character. An offset of
// zero, or a table that does not fit in the record, leaves the vector empty.
std::vector<qreal> Advances(const Fields& f, std::string_view record, std::size_t count) {
    std::vector<qreal> advances;
    const uint32_t offset = f.U32(72);
    if (offset == 0 || offset > record.size() || count > (record.size() - offset) / 4)
        return advances;
    advances.reserve(count);
    for (std::size_t i = 0; i < count; ++i) advances.push_back(f.I32(offset + 4 * i));
    return advances;
}

// EMRTEXT's nChars is at 44 and offString at 48. The wide form reads UTF-16 units, as many as both
// the count and the record allow; the ANSI form takes its bytes as Latin-1.
QString Text(const Fields& f, std::string_view record, bool wide) {
    const uint32_t count = f.U32(44);
    const uint32_t offset = f.U32(48);
    if (offset > record.size()) return QString();
    if (wide) {
        const std::size_t n = std::min<std::size_t>(count, (record.size() - offset) / 2);
        QString text;
        text.reserve(qsizetype(n));
        for (std::size_t i = 0; i < n; ++i)
            text += QChar(static_cast<char16_t>(f.U16(offset + 2 * i)));
        return text;
    }
    const std::string_view bytes = f.Bytes(offset, count);
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// EMF creation records name their own slot, so the table grows to index + 1 and any slots between
// stay empty. A later object created at an index already in use replaces the earlier one. The
// 65536 bound keeps a large index from growing the table without limit.
void Store(Device& device, uint32_t index, GdiObject object) {
    if (index == 0 || index >= 65536) return;  // index 0 is the metafile itself
    if (device.objects.size() <= index) device.objects.resize(index + 1);
    device.objects[index] = std::move(object);
}

// The XFORM's six 32-bit floats (eM11, eM12, eM21, eM22, eDx, eDy) fall in the same order as
// QTransform's m11, m12, m21, m22, dx, dy.
QTransform Xform(const Fields& f, std::size_t at) {
    return QTransform(f.F32(at), f.F32(at + 4), f.F32(at + 8), f.F32(at + 12), f.F32(at + 16),
                      f.F32(at + 20));
}

void PolyDraw(Device& device, const Fields& f, bool sixteen) {
    const uint32_t count = f.U32(24);
    const QPolygonF points = Points(f, 28, count, sixteen);
    // One type byte per point follows the points, so the type table starts after the points
    // actually read.
    const std::size_t types = 28 + std::size_t(points.size()) * (sixteen ? 4 : 8);
    QPolygonF run;
    for (qsizetype i = 0; i < points.size() && types + i < f.size(); ++i) {
        const uint32_t type = f.U8(types + i);
        // The low bit, PT_CLOSEFIGURE, is masked off for the switch and acted on after the point
        // is drawn. The types MOVETO, BEZIERTO, BEZIERTO, BEZIERTO, LINETO|CLOSEFIGURE give a
        // move, one curve through points 1 to 3, a line, then a closed figure.
        switch (type & ~1u) {
            case 6:  // PT_MOVETO
                device.MoveTo(points[i]);
                break;
            case 2:  // PT_LINETO
                device.LineTo(points[i]);
                break;
            case 4:  // PT_BEZIERTO: three points
                // A Bezier with fewer than three points left draws nothing.
                if (i + 2 < points.size()) {
                    device.PolyBezier(QPolygonF({points[i], points[i + 1], points[i + 2]}), true);
                    i += 2;
                }
                break;
            default:
                break;
        }
        if (type & 1) device.CloseFigure();
    }
}

void DrawBlt(Device& device, const Fields& f, std::string_view record, bool stretch,
             uint32_t type) {
    // EMRBITBLT's fields: destination x, y, cx and cy from 24, the dwRop field at 40, xSrc and
    // ySrc at 44 and 48, and the header and bits offsets and sizes at 84 and 92. The stretching
    // records add cxSrc and cySrc at 100 and 104.
    const QRectF box(f.I32(24), f.I32(28), f.I32(32), f.I32(36));
    const uint32_t rop = f.U32(40);
    QImage image = RecordDib(device, f, record, 84, 92);
    // With no bitmap to draw (none carried, none affordable or none readable), the destination is
    // filled with the record's raster operation instead.
    if (image.isNull()) {
        device.Fill(box, rop);
        return;
    }
    QRectF source(f.I32(44), f.I32(48), stretch ? f.I32(100) : box.width(),
                  stretch ? f.I32(104) : box.height());
    // In TransparentBlt, the field at 40 holds the transparent colour, so pixels of that colour
    // get an alpha of zero, taken from a mask of the key colour.
    if (type == emr::kTransparentBlt) {
        image = image.convertToFormat(QImage::Format_ARGB32);
        const QColor key = ColourRef(rop);
        image.setAlphaChannel(QImage(image.createMaskFromColor(key.rgb(), Qt::MaskOutColor)
                                         .convertToFormat(QImage::Format_Grayscale8)));
    }
    // Only BitBlt and StretchBlt hand on the field at 40 as their raster operation; the other
    // kinds draw as a plain copy.
    device.Bitmap(box, image, SourceBox(f, record, 84, image, source),
                  type == emr::kBitBlt || type == emr::kStretchBlt ? rop : kSrcCopy);
}

// Plays one record; false at the end of the metafile.
bool PlayRecord(Device& device, std::string_view record) {
    const Fields f(record);
    // Every EMF record begins with iType at 0 and nSize at 4, so its parameters start at 8.
    const uint32_t type = f.U32(0);
    DeviceContext& dc = device.dc;
    switch (type) {
        case emr::kEof:
            return false;
        case emr::kSetWindowExt:
            dc.window_extent = QSizeF(f.I32(8), f.I32(12));
            break;
        case emr::kSetWindowOrg:
            dc.window_origin = Point(f, 8);
            break;
        case emr::kSetViewportExt:
            dc.viewport_extent = QSizeF(f.I32(8), f.I32(12));
            break;
        case emr::kSetViewportOrg:
            dc.viewport_origin = Point(f, 8);
            break;
        case emr::kScaleViewportExt:
            device.ScaleViewportExtent(f.I32(8), f.I32(12), f.I32(16), f.I32(20));
            break;
        case emr::kScaleWindowExt:
            device.ScaleWindowExtent(f.I32(8), f.I32(12), f.I32(16), f.I32(20));
            break;
        case emr::kSetMapMode:
            dc.map_mode = f.I32(8);
            break;
        case emr::kSetWorldTransform:
            dc.world = Xform(f, 8);
            break;
        case emr::kModifyWorldTransform:
            // iMode follows the 24-byte XFORM, at 32; an unknown mode leaves the world transform
            // as it was. QTransform multiplies row vectors, so in A * B, A applies first. Left
            // multiply therefore puts the record's transform before the current one: a translation
            // by 10 before a world scale of 2 moves x = 0 to 20.
            switch (f.U32(32)) {
                case 1:  // MWT_IDENTITY
                    dc.world = QTransform();
                    break;
                case 2:  // MWT_LEFTMULTIPLY
                    dc.world = Xform(f, 8) * dc.world;
                    break;
                case 3:  // MWT_RIGHTMULTIPLY
                    dc.world = dc.world * Xform(f, 8);
                    break;
                case 4:  // MWT_SET
                    dc.world = Xform(f, 8);
                    break;
            }
            break;
        case emr::kSetBkMode:
            // OPAQUE is 2; any other value, TRANSPARENT included, is read as transparent. The fill
            // mode and the arc direction below likewise test only for 2 (WINDING, AD_CLOCKWISE).
            dc.opaque_background = f.U32(8) == 2;
            break;
        case emr::kSetPolyFillMode:
            dc.fill_rule = f.U32(8) == 2 ? Qt::WindingFill : Qt::OddEvenFill;
            break;
        case emr::kSetArcDirection:
            dc.arcs_clockwise = f.U32(8) == 2;
            break;
        case emr::kSetTextAlign:
            dc.text_align = f.U32(8);
            break;
        case emr::kSetTextColor:
            dc.text_colour = ColourRef(f.U32(8));
            break;
        case emr::kSetBkColor:
            dc.background = ColourRef(f.U32(8));
            break;
        case emr::kMoveTo:
            device.MoveTo(Point(f, 8));
            break;
        case emr::kLineTo:
            device.LineTo(Point(f, 8));
            break;
        case emr::kSaveDc:
            device.SaveState();
            break;
        case emr::kRestoreDc:
            device.RestoreState(f.I32(8));
            break;
        case emr::kSetPixel: {
            const QPointF at = Point(f, 8);
            // The current brush is swapped for one of the pixel's colour and restored after the
            // one-unit fill, so the pixel leaves the selected brush untouched.
            const QBrush brush = dc.brush;
            dc.brush = QBrush(ColourRef(f.U32(16)));
            device.Fill(QRectF(at, QSizeF(1, 1)), 0x00F00021);
            dc.brush = brush;
            break;
        }
        case emr::kRectangle:
            device.Rectangle(Box(f, 8));
            break;
        case emr::kEllipse:
            device.Ellipse(Box(f, 8));
            break;
        case emr::kRoundRect:
            device.RoundRect(Box(f, 8), f.I32(24), f.I32(28));
            break;
        case emr::kArc:
        case emr::kChord:
        case emr::kPie:
        case emr::kArcTo:
            device.Arc(type == emr::kArc     ? Device::ArcKind::Arc
                       : type == emr::kChord ? Device::ArcKind::Chord
                       : type == emr::kPie   ? Device::ArcKind::Pie
                                             : Device::ArcKind::ArcTo,
                       Box(f, 8), Point(f, 24), Point(f, 32));
            break;
        case emr::kAngleArc: {
            const QPointF centre = Point(f, 8);
            // A radius above a billion is taken as zero. The sweep is kept within ten turns either
            // way, and one step is drawn per 5 degrees, at most 720. A sweep of 90 gives 19 steps,
            // or 20 points.
            const qreal r = f.U32(16) > 1000000000 ? 0 : f.U32(16);
            const qreal start = f.F32(20), sweep = std::clamp<qreal>(f.F32(24), -3600, 3600);
            QPolygonF line;
            const int steps = std::clamp(int(std::abs(sweep) / 5) + 1, 1, 720);
            for (int i = 0; i <= steps; ++i) {
                const qreal a = (start + sweep * i / steps) * M_PI / 180;
                // Angles grow counter-clockwise while y grows downward, which is why the sine is
                // negated.
                line << centre + QPointF(r * std::cos(a), -r * std::sin(a));
            }
            device.PolylineTo(line);
            break;
        }
        case emr::kPolygon:
        case emr::kPolygon16:
            // The poly records keep their bounds at 8, the point count at 24 and the points from
            // 28.
            device.Polygon(Points(f, 28, f.U32(24), type == emr::kPolygon16));
            break;
        case emr::kPolyline:
        case emr::kPolyline16:
            device.Polyline(Points(f, 28, f.U32(24), type == emr::kPolyline16));
            break;
        case emr::kPolylineTo:
        case emr::kPolylineTo16:
            device.PolylineTo(Points(f, 28, f.U32(24), type == emr::kPolylineTo16));
            break;
        case emr::kPolyBezier:
        case emr::kPolyBezier16:
            device.PolyBezier(Points(f, 28, f.U32(24), type == emr::kPolyBezier16), false);
            break;
        case emr::kPolyBezierTo:
        case emr::kPolyBezierTo16:
            device.PolyBezier(Points(f, 28, f.U32(24), type == emr::kPolyBezierTo16), true);
            break;
        case emr::kPolyDraw:
        case emr::kPolyDraw16:
            PolyDraw(device, f, type == emr::kPolyDraw16);
            break;
        case emr::kPolyPolygon:
        case emr::kPolyPolygon16:
            device.PolyPolygon(PolyPolygons(f, type == emr::kPolyPolygon16));
            break;
        case emr::kPolyPolyline:
        case emr::kPolyPolyline16:
            for (const QPolygonF& line : PolyPolygons(f, type == emr::kPolyPolyline16)) {
                device.Polyline(line);
            }
            break;
        case emr::kBeginPath:
            device.BeginPath();
            break;
        case emr::kEndPath:
            device.EndPath();
            break;
        case emr::kCloseFigure:
            device.CloseFigure();
            break;
        case emr::kAbortPath:
            device.AbortPath();
            break;
        case emr::kFillPath:
            device.FillPath();
            break;
        case emr::kStrokePath:
            device.StrokePath();
            break;
        case emr::kStrokeAndFillPath:
            device.StrokeAndFillPath();
            break;
        case emr::kSelectClipPath:
            // The region mode is clamped into 1 to 5, the range of GDI's region modes, before the
            // cast.
            device.ClipToPath(static_cast<ClipMode>(std::clamp<uint32_t>(f.U32(8), 1, 5)));
            break;
        case emr::kIntersectClipRect:
            device.ClipRect(Box(f, 8), ClipMode::And);
            break;
        case emr::kExcludeClipRect:
            device.ClipRect(Box(f, 8), ClipMode::Diff);
            break;
        case emr::kOffsetClipRgn:
            device.OffsetClip(Point(f, 8));
            break;
        case emr::kExtSelectClipRgn: {
            // cbRgnData is at 8, iMode at 12 and the RGNDATA from 16. A size under 32 leaves no
            // room for a region header: it then clears the clip only in Copy mode and otherwise
            // does nothing.
            const uint32_t size = f.U32(8);
            const auto mode = static_cast<ClipMode>(std::clamp<uint32_t>(f.U32(12), 1, 5));
            if (size < 32) {
                if (mode == ClipMode::Copy) device.ResetClip();
            } else {
                device.ClipRegion(Region(f, 16, size), mode);
            }
            break;
        }
        case emr::kFillRgn:
        case emr::kPaintRgn: {
            const QBrush brush = dc.brush;
            // EMRPAINTRGN's RGNDATA begins at 28. EMRFILLRGN puts ihBrush at 28 and its RGNDATA at
            // 32; that brush is selected only for this fill, and dc.brush is restored after it.
            std::size_t at = 28;
            if (type == emr::kFillRgn) {
                at = 32;
                const uint32_t index = f.U32(28);
                if (index & kStockFlag) {
                    if (auto stock = StockObject(index & ~kStockFlag)) device.Select(*stock);
                } else if (index < device.objects.size() && device.objects[index]) {
                    device.Select(*device.objects[index]);
                }
            }
            // The region's rectangles are mapped with DeviceTransform and then back through the
            // inverse of Transform, into the space Fill takes. The bounding box of each resulting
            // polygon is filled.
            const QPainterPath region = device.DeviceTransform().map(Region(f, at, f.U32(24)));
            const QTransform back = device.Transform().inverted();
            for (const QPolygonF& shape : back.map(region).toFillPolygons()) {
                device.Fill(shape.boundingRect(), 0x00F00021);
            }
            dc.brush = brush;
            break;
        }
        case emr::kSelectObject: {
            const uint32_t index = f.U32(8);
            if (index & kStockFlag) {
                if (auto stock = StockObject(index & ~kStockFlag)) device.Select(*stock);
            } else if (index < device.objects.size() && device.objects[index]) {
                device.Select(*device.objects[index]);
            }
            break;
        }
        case emr::kDeleteObject:
            // Emptying a slot lets a later creation record name the same index.
            if (f.U32(8) < device.objects.size()) device.objects[f.U32(8)].reset();
            break;
        case emr::kCreatePen: {
            // ihPen is at 8; the LOGPEN holds its style at 12, the width's x at 16 (y at 20 is not
            // read) and its colour at 24.
            GdiObject pen{GdiObject::Type::Pen, MakePen(f.U32(12), f.I32(16), f.U32(24)), {}, {}};
            Store(device, f.U32(8), pen);
            break;
        }
        case emr::kExtCreatePen: {
            // The EXTLOGPEN begins at 28 with style, width, brush style at 36, colour at 40, and
            // the style entry count at 48 with its entries from 52. At most 16 dash entries are
            // kept, and only those inside the record.
            GdiObject pen{GdiObject::Type::Pen, MakePen(f.U32(28), f.U32(32), f.U32(40)), {}, {}};
            if (f.U32(36) == 1) pen.pen.null = true;  // BS_NULL
            const uint32_t entries = std::min<uint32_t>(f.U32(48), 16);
            for (uint32_t i = 0; i < entries && 52 + 4 * i + 4 <= record.size(); ++i) {
                pen.pen.user_dashes.push_back(f.U32(52 + 4 * i));
            }
            Store(device, f.U32(8), pen);
            break;
        }
        case emr::kCreateBrush: {
            GdiObject brush{
                GdiObject::Type::Brush, {}, MakeBrush(f.U32(12), f.U32(16), f.U32(20)), {}};
            Store(device, f.U32(8), brush);
            break;
        }
        case emr::kCreateMonoBrush:
        case emr::kCreateDibPatternBrush: {
            // Both brush records keep offBmi and cbBmi at 16 and 20 and offBits and cbBits at 24
            // and 28. A pattern that cannot be decoded becomes a plain gray brush.
            const QImage pattern = RecordDib(device, f, record, 16, 24, true);
            GdiObject brush{GdiObject::Type::Brush,
                            {},
                            pattern.isNull() ? QBrush(Qt::gray) : QBrush(pattern),
                            {}};
            Store(device, f.U32(8), brush);
            break;
        }
        case emr::kCreateFont: {
            GdiObject font{GdiObject::Type::Font, {}, {}, {}};
            // The LOGFONTW starts at 12; the orientation at 24 and the bytes 35 to 38 are not
            // read. The face name is up to 32 UTF-16 units from 40, ending at the first zero.
            font.font.height = f.I32(12);
            font.font.width = f.I32(16);
            font.font.escapement = f.I32(20);
            font.font.weight = f.I32(28);
            font.font.italic = f.U8(32) != 0;
            font.font.underline = f.U8(33) != 0;
            font.font.strike = f.U8(34) != 0;
            font.font.pitch_and_family = f.U8(39);
            for (int i = 0; i < 32 && f.U16(40 + 2 * i) != 0; ++i) {
                font.font.face += QChar(static_cast<char16_t>(f.U16(40 + 2 * i)));
            }
            Store(device, f.U32(8), font);
            break;
        }
        case emr::kExtTextOutA:
        case emr::kExtTextOutW: {
            const QString text = Text(f, record, type == emr::kExtTextOutW);
            // One advance is asked for per UTF-16 unit read. The reference point (36), fuOptions
            // (52) and clipping rectangle (56) come from the EMRTEXT.
            device.Text(Point(f, 36), text, Advances(f, record, std::size_t(text.size())),
                        f.U32(52), Box(f, 56));
            break;
        }
        case emr::kBitBlt:
        case emr::kStretchBlt:
        case emr::kAlphaBlend:
        case emr::kTransparentBlt:
        case emr::kMaskBlt:
            // StretchBlt, AlphaBlend and TransparentBlt carry a source size at 100 and 104; BitBlt
            // and MaskBlt take the destination's size.
            DrawBlt(device, f, record, type != emr::kBitBlt && type != emr::kMaskBlt, type);
            break;
        case emr::kStretchDiBits: {
            const QImage image = RecordDib(device, f, record, 48, 56);
            // EMRSTRETCHDIBITS: the destination position is at 24 and 28 but its size at 72 and
            // 76, the source box at 32 to 44, offBmi and offBits at 48 and 56, and dwRop at 68.
            const QRectF box(f.I32(24), f.I32(28), f.I32(72), f.I32(76));
            device.Bitmap(
                box, image,
                SourceBox(f, record, 48, image, QRectF(f.I32(32), f.I32(36), f.I32(40), f.I32(44))),
                f.U32(68));
            break;
        }
        case emr::kSetDiBitsToDevice: {
            const QImage image = RecordDib(device, f, record, 48, 56);
            const QRectF source(f.I32(32), f.I32(36), f.I32(40), f.I32(44));
            // SetDIBitsToDevice has no destination size; the source box is copied at its own size
            // to xDest and yDest.
            device.Bitmap(QRectF(f.I32(24), f.I32(28), source.width(), source.height()), image,
                          SourceBox(f, record, 48, image, source), kSrcCopy);
            break;
        }
        default:
            break;  // records that do not draw, or that this player does not know
    }
    return true;
}

}  // namespace

void PlayEmf(std::string_view bytes, QImage& image) {
    const Fields header(bytes);
    if (header.U32(0) != emr::kHeader) return;
    // The reference device's pixels per millimetre, and the frame (0.01 mm) in them,
    // reckoned in one division so that whole pixels stay whole.
    double pixels_x = 96, mm_x = 25.4, pixels_y = 96, mm_y = 25.4;
    // szlDevice (pixels) is at 72 and szlMillimeters at 80. If any of the four values is not
    // positive, 96 pixels per 25.4 mm are used.
    if (header.I32(72) > 0 && header.I32(76) > 0 && header.I32(80) > 0 && header.I32(84) > 0) {
        pixels_x = header.I32(72), pixels_y = header.I32(76);
        mm_x = header.I32(80), mm_y = header.I32(84);
    }
    const QSizeF per_mm(pixels_x / mm_x, pixels_y / mm_y);
    auto x = [&](std::size_t at) { return header.I32(at) * pixels_x / (mm_x * 100); };
    auto y = [&](std::size_t at) { return header.I32(at) * pixels_y / (mm_y * 100); };
    // rclFrame, in 0.01 mm, becomes reference pixels: 2540 at 96 pixels per 25.4 mm gives 2540 *
    // 96 / 2540 = 96.
    QRectF frame(QPointF(x(24), y(28)), QPointF(x(32), y(36)));
    if (frame.width() <= 0 || frame.height() <= 0) {
        // An empty frame falls back to rclBounds, whose corners are inclusive device pixels, hence
        // the + 1.
        frame = QRectF(QPointF(header.I32(8), header.I32(12)),
                       QPointF(header.I32(16) + 1.0, header.I32(20) + 1.0));
    }
    if (frame.width() <= 0 || frame.height() <= 0) return;
    // Translation applies first, then the scale that makes the frame fill the image: a frame 200
    // wide into an image 400 wide scales by 2.
    const QTransform device =
        QTransform::fromTranslate(-frame.left(), -frame.top()) *
        QTransform::fromScale(image.width() / frame.width(), image.height() / frame.height());
    Device player(image, device, per_mm);
    player.inclusive_boxes = true;
    std::string_view rest = bytes;
    // Play also stops when NextRecord refuses, when a record's size is under 8 or runs past the
    // bytes, or at EMR_EOF. The header record is played too, and falls to the default case.
    while (rest.size() >= 8 && player.NextRecord()) {
        const uint32_t size = Fields(rest).U32(4);
        if (size < 8 || size > rest.size()) break;
        if (!PlayRecord(player, rest.substr(0, size))) break;
        rest.remove_prefix(size);
    }
}

}  // namespace quom::metafile
