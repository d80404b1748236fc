// Enhanced metafiles: records of iType, nSize (bytes), then the parameters.
#include <array>
#include <cmath>
#include <utility>

#include "editor/page/metafile_records.h"
#include "pageview/qt/metafile_device.h"
#include "pageview/qt/metafile_dib.h"
#include "pageview/qt/metafile_formats.h"

namespace quom::metafile {

namespace {

// The high bit of an object index asks for a stock object; SelectIndex strips it to look one up.
constexpr uint32_t kStockFlag = 0x80000000;
// The raster operation given to blits whose field at 40 is not one, such as TransparentBlt's
// colour key, and to SetDIBitsToDevice.
constexpr uint32_t kSrcCopy = 0x00CC0020;

// Reads count points of two 16-bit or two 32-bit coordinates from at, never past the record: a
// claimed 1000 points of 8 bytes with 40 bytes left gives 5.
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

QRectF Box(const Fields& f, std::size_t at) {
    return QRectF(QPointF(f.I32(at), f.I32(at + 4)), QPointF(f.I32(at + 8), f.I32(at + 12)));
}

// Polygon counts start at 32, one per polygon, and the points of all polygons follow them in
// order; capping the polygon count at a quarter of the record keeps the count table inside it.
std::vector<QPolygonF> PolyPolygons(const Fields& f, bool sixteen) {
    const uint32_t polygons = std::min<uint32_t>(f.U32(24), static_cast<uint32_t>(f.size() / 4));
    // With two polygons, for example, the points start at 40.
    std::size_t at = 32 + 4 * std::size_t{polygons};
    std::vector<QPolygonF> shapes;
    for (uint32_t i = 0; i < polygons && at < f.size(); ++i) {
        const uint32_t count =
            std::min<uint32_t>(f.U32(32 + 4 * i), static_cast<uint32_t>(f.size()));
        shapes.push_back(Points(f, at, count, sixteen));
        // Steps over the claimed count even when Points read fewer, so the loop ends once the
        // points run past the record.
        at += std::size_t{count} * (sixteen ? 4 : 8);
    }
    return shapes;
}

// A region's rectangles (RGNDATA), in device units.
QPainterPath Region(const Fields& f, std::size_t at, std::size_t size) {
    // Reads nCount at 8 of the header and its 16-byte rectangles after the 32-byte header, none
    // reaching past size bytes from at or past the record.
    QPainterPath region;
    // Winding fill, so rectangles that overlap add up instead of cancelling.
    region.setFillRule(Qt::WindingFill);
    const uint32_t count = f.U32(at + 8);
    const std::size_t first = at + 32;
    for (uint32_t i = 0;
         i < count && first + 16 * (std::size_t{i} + 1) <= std::min(f.size(), at + size); ++i) {
        region.addRect(Box(f, first + 16 * i).normalized());
    }
    return region;
}

// The bitmap of a record, its decoding paid from the budget; a pattern's is smaller.
QImage RecordDib(Device& device, const Fields& f, std::string_view record, std::size_t info_at,
                 std::size_t bits_at, bool pattern = false) {
    // Offsets and sizes are counted from the record's start; each size is checked against the room
    // left after its offset, so no sum can wrap.
    const uint32_t info_offset = f.U32(info_at), info_size = f.U32(info_at + 4);
    const uint32_t bits_offset = f.U32(bits_at), bits_size = f.U32(bits_at + 4);
    if (info_size == 0 || info_offset > record.size() || info_size > record.size() - info_offset ||
        bits_offset > record.size() || bits_size > record.size() - bits_offset)
        return QImage();
    const std::string_view info = record.substr(info_offset, info_size);
    // The claimed pixels are paid before decoding, so a small record claiming a huge bitmap uses
    // up the budget instead of memory.
    if (!device.Afford(qreal(DibPixels(info)))) return QImage();
    // A pattern is held to the smaller pattern limit; any other bitmap passes its own claim,
    // leaving only the cap inside DibImage.
    return DibImage(info, record.substr(bits_offset, bits_size),
                    pattern ? kMaxPatternPixels : DibPixels(info));
}

// The source box of a bitmap call, top-down; a bottom-up DIB counts ySrc from its
// last row.
QRectF SourceBox(const Fields& f, std::string_view record, std::size_t info_at, const QImage& image,
                 QRectF source) {
    const std::size_t info = f.U32(info_at);
    // The header size at info and the height at info+8 must lie in the record. A header of at
    // least 40 bytes with a positive height is bottom-up: with 100 rows, a source 20 high at top
    // 10 becomes rows 70 to 90.
    if (info + 12 <= record.size() && f.U32(info) >= 40 && f.I32(info + 8) > 0) {
        source.moveTop(image.height() - source.top() - source.height());
    }
    // A source box reaching outside the bitmap falls back to the whole bitmap.
    if (!QRectF(image.rect()).contains(source.normalized())) source = image.rect();
    return source;
}

std::vector<qreal> Advances(const Fields& f, std::string_view record, std::size_t count) {
    std::vector<qreal> advances;
    // The offset of the advance array sits at 72; 0 means the record has none.
    const uint32_t offset = f.U32(72);
    // Either all count advances fit in the record or none are used, so Text never gets a partial
    // list.
    if (offset == 0 || offset > record.size() || count > (record.size() - offset) / 4)
        return advances;
    advances.reserve(count);
    for (std::size_t i = 0; i < count; ++i) advances.push_back(f.I32(offset + 4 * i));
    return advances;
}

QString Text(const Fields& f, std::string_view record, bool wide) {
    // The character count at 44 and the string offset at 48 are counted from the record's start;
    // wide text is read as UTF-16 code units, narrow text as Latin-1, both cut at the record's
    // end.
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

void Store(Device& device, uint32_t index, GdiObject object) {
    // Indices of 65536 or more are dropped, so one record cannot grow the table without bound; a
    // stored object replaces whatever the slot held.
    if (index == 0 || index >= 65536) return;  // index 0 is the metafile itself
    if (device.objects.size() <= index) device.objects.resize(index + 1);
    device.objects[index] = std::move(object);
}

QTransform Xform(const Fields& f, std::size_t at) {
    // The XFORM's six floats eM11, eM12, eM21, eM22, eDx, eDy come in the order QTransform's
    // constructor takes them.
    return QTransform(f.F32(at), f.F32(at + 4), f.F32(at + 8), f.F32(at + 12), f.F32(at + 16),
                      f.F32(at + 20));
}

void PolyDraw(Device& device, const Fields& f, bool sixteen) {
    // The point count sits at 24 and the points from 28; one type byte per point read follows the
    // points, and the walk stops at the first type byte outside the record.
    const uint32_t count = f.U32(24);
    const QPolygonF points = Points(f, 28, count, sixteen);
    const std::size_t types = 28 + std::size_t(points.size()) * (sixteen ? 4 : 8);
    QPolygonF run;
    for (qsizetype i = 0; i < points.size() && types + i < f.size(); ++i) {
        const uint32_t type = f.U8(types + i);
        // The low bit of a type closes the figure after its point; the rest picks the kind, and
        // unknown kinds are skipped.
        switch (type & ~1u) {
            case 6:  // PT_MOVETO
                device.MoveTo(points[i]);
                break;
            case 2:  // PT_LINETO
                device.LineTo(points[i]);
                break;
            case 4:  // PT_BEZIERTO: three points
                // A curve takes three points and starts from the current position; with fewer than
                // three left it is dropped and the walk goes on from the next point.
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
    // The destination as left, top, width and height at 24 to 36, and the raster operation at 40.
    const QRectF box(f.I32(24), f.I32(28), f.I32(32), f.I32(36));
    const uint32_t rop = f.U32(40);
    // The source bitmap's header offset and size sit at 84, its bits' offset and size at 92.
    QImage image = RecordDib(device, f, record, 84, 92);
    // A blit without a decodable bitmap becomes a pattern or constant fill over the box.
    if (image.isNull()) {
        device.Fill(box, rop);
        return;
    }
    // Stretching records give the source size at 100 and 104; the others copy the destination
    // size.
    QRectF source(f.I32(44), f.I32(48), stretch ? f.I32(100) : box.width(),
                  stretch ? f.I32(104) : box.height());
    // TransparentBlt keeps its colour key where the others have a raster operation; pixels of that
    // colour are masked out and made transparent through the alpha channel.
    if (type == emr::kTransparentBlt) {
        image = image.convertToFormat(QImage::Format_ARGB32);
        const QColor key = ColourRef(rop);
        image.setAlphaChannel(QImage(image.createMaskFromColor(key.rgb(), Qt::MaskOutColor)
                                         .convertToFormat(QImage::Format_Grayscale8)));
    }
    // Only BitBlt and StretchBlt pass their raster operation on; the rest draw as a plain copy.
    device.Bitmap(box, image, SourceBox(f, record, 84, image, source),
                  type == emr::kBitBlt || type == emr::kStretchBlt ? rop : kSrcCopy);
}

// ---- The records, one small player each ----

using Record = PlayedRecord;

// The record is one of those with 16-bit points.
bool Sixteen(const Record& r) {
    // Relies on the 16-bit record types being numbered in one run from kPolyBezier16 to
    // kPolyDraw16.
    return r.number >= emr::kPolyBezier16 && r.number <= emr::kPolyDraw16;
}
// The points of a poly record: cptl at 24, the points from 28.
QPolygonF PolyPoints(const Record& r) {
    // The bounds rectangle at 8 is skipped.
    return Points(r.f, 28, r.f.U32(24), Sixteen(r));
}

// -- The window, the viewport and the transform --

void SetWindowExt(const Record& r) {
    r.dc().window_extent = QSizeF(r.f.I32(8), r.f.I32(12));
}
void SetWindowOrg(const Record& r) {
    r.dc().window_origin = Point(r.f, 8);
}
void SetViewportExt(const Record& r) {
    r.dc().viewport_extent = QSizeF(r.f.I32(8), r.f.I32(12));
}
void SetViewportOrg(const Record& r) {
    r.dc().viewport_origin = Point(r.f, 8);
}
void ScaleViewportExt(const Record& r) {
    // The four values come as x numerator, x denominator, y numerator, y denominator.
    r.device.ScaleViewportExtent(r.f.I32(8), r.f.I32(12), r.f.I32(16), r.f.I32(20));
}
void ScaleWindowExt(const Record& r) {
    r.device.ScaleWindowExtent(r.f.I32(8), r.f.I32(12), r.f.I32(16), r.f.I32(20));
}
void SetMapMode(const Record& r) {
    r.dc().map_mode = r.f.I32(8);
}
void SetWorldTransform(const Record& r) {
    r.dc().world = Xform(r.f, 8);
}
void ModifyWorldTransform(const Record& r) {
    QTransform& world = r.dc().world;
    // The mode at 32 follows the 24-byte XFORM at 8; an unknown mode leaves the transform as it
    // was.
    switch (r.f.U32(32)) {
        case 1:  // MWT_IDENTITY
            world = QTransform();
            break;
        case 2:  // MWT_LEFTMULTIPLY
            // Left multiplying puts the record's transform first: under Qt's row-vector convention
            // it acts on a point before the current world transform does.
            world = Xform(r.f, 8) * world;
            break;
        case 3:  // MWT_RIGHTMULTIPLY
            world = world * Xform(r.f, 8);
            break;
        case 4:  // MWT_SET
            world = Xform(r.f, 8);
            break;
    }
}

// -- The device context's settings --

void SetBkMode(const Record& r) {
    // Only 2 makes the background opaque; every other value is transparent.
    r.dc().opaque_background = r.f.U32(8) == 2;
}
void SetPolyFillMode(const Record& r) {
    // 2 selects winding fill; any other value alternate fill.
    r.dc().fill_rule = r.f.U32(8) == 2 ? Qt::WindingFill : Qt::OddEvenFill;
}
// 2 is clockwise; any other value counterclockwise.
void SetArcDirection(const Record& r) {
    r.dc().arcs_clockwise = r.f.U32(8) == 2;
}
void SetTextAlign(const Record& r) {
    r.dc().text_align = r.f.U32(8);
}
void SetTextColor(const Record& r) {
    r.dc().text_colour = ColourRef(r.f.U32(8));
}
void SetBkColor(const Record& r) {
    r.dc().background = ColourRef(r.f.U32(8));
}
void SaveDc(const Record& r) {
    r.device.SaveState();
}
void RestoreDc(const Record& r) {
    // The level is signed: -1 is the latest saved state, a positive value a saved depth.
    r.device.RestoreState(r.f.I32(8));
}

// -- Lines and shapes --

void MoveTo(const Record& r) {
    r.device.MoveTo(Point(r.f, 8));
}
void LineTo(const Record& r) {
    r.device.LineTo(Point(r.f, 8));
}
void SetPixelV(const Record& r) {
    // The brush is swapped for one of the pixel's colour only for the 1-by-1 fill, then the
    // selected brush comes back so later fills keep it.
    const QBrush brush = r.dc().brush;
    r.dc().brush = QBrush(ColourRef(r.f.U32(16)));
    r.device.Fill(QRectF(Point(r.f, 8), QSizeF(1, 1)), 0x00F00021);
    r.dc().brush = brush;
}
void Rectangle(const Record& r) {
    r.device.Rectangle(Box(r.f, 8));
}
void Ellipse(const Record& r) {
    r.device.Ellipse(Box(r.f, 8));
}
void RoundRect(const Record& r) {
    // The corner ellipse's width and height sit at 24 and 28.
    r.device.RoundRect(Box(r.f, 8), r.f.I32(24), r.f.I32(28));
}
void Arc(const Record& r) {
    // One player serves four record types; the kind follows the number, and anything that is not
    // Arc, Chord or Pie is ArcTo.
    const Device::ArcKind kind = r.number == emr::kArc     ? Device::ArcKind::Arc
                                 : r.number == emr::kChord ? Device::ArcKind::Chord
                                 : r.number == emr::kPie   ? Device::ArcKind::Pie
                                                           : Device::ArcKind::ArcTo;
    // The box at 8, then the radial start and end points at 24 and 32.
    r.device.Arc(kind, Box(r.f, 8), Point(r.f, 24), Point(r.f, 32));
}
void AngleArc(const Record& r) {
    const QPointF centre = Point(r.f, 8);
    // The radius is unsigned; more than a billion counts as zero, which keeps the coordinates
    // small.
    const qreal radius = r.f.U32(16) > 1000000000 ? 0 : r.f.U32(16);
    // The sweep is capped at ten turns either way.
    const qreal start = r.f.F32(20), sweep = std::clamp<qreal>(r.f.F32(24), -3600, 3600);
    QPolygonF line;
    // One segment per 5 degrees plus one: a 90-degree sweep gives 19 segments through 20 points,
    // and a full 3600 is held at 720.
    const int steps = std::clamp(int(std::abs(sweep) / 5) + 1, 1, 720);
    for (int i = 0; i <= steps; ++i) {
        const qreal a = (start + sweep * i / steps) * M_PI / 180;
        // y is subtracted so that positive angles turn counterclockwise on a y-down page.
        line << centre + QPointF(radius * std::cos(a), -radius * std::sin(a));
    }
    // PolylineTo draws a line from the current position to the arc's start and leaves the position
    // at the arc's end.
    r.device.PolylineTo(line);
}
void Polygon(const Record& r) {
    r.device.Polygon(PolyPoints(r));
}
void Polyline(const Record& r) {
    r.device.Polyline(PolyPoints(r));
}
void PolylineTo(const Record& r) {
    r.device.PolylineTo(PolyPoints(r));
}
void PolyBezier(const Record& r) {
    r.device.PolyBezier(PolyPoints(r), false);
}
void PolyBezierTo(const Record& r) {
    r.device.PolyBezier(PolyPoints(r), true);
}
void PolyDrawRecord(const Record& r) {
    PolyDraw(r.device, r.f, Sixteen(r));
}
void PolyPolygon(const Record& r) {
    r.device.PolyPolygon(PolyPolygons(r.f, Sixteen(r)));
}
void PolyPolyline(const Record& r) {
    // Each polyline is drawn on its own, so none joins the next.
    for (const QPolygonF& line : PolyPolygons(r.f, Sixteen(r))) r.device.Polyline(line);
}

// -- Paths --

void BeginPath(const Record& r) {
    r.device.BeginPath();
}
void EndPath(const Record& r) {
    r.device.EndPath();
}
void CloseFigure(const Record& r) {
    r.device.CloseFigure();
}
void AbortPath(const Record& r) {
    r.device.AbortPath();
}
void FillPath(const Record& r) {
    r.device.FillPath();
}
void StrokePath(const Record& r) {
    r.device.StrokePath();
}
void StrokeAndFillPath(const Record& r) {
    r.device.StrokeAndFillPath();
}

// -- Clipping and regions --

ClipMode ClipModeAt(const Fields& f, std::size_t at) {
    // Clamping turns a mode below 1 into And and one above 5 into Copy.
    return static_cast<ClipMode>(std::clamp<uint32_t>(f.U32(at), 1, 5));
}
void SelectClipPath(const Record& r) {
    r.device.ClipToPath(ClipModeAt(r.f, 8));
}
void IntersectClipRect(const Record& r) {
    r.device.ClipRect(Box(r.f, 8), ClipMode::And);
}
void ExcludeClipRect(const Record& r) {
    r.device.ClipRect(Box(r.f, 8), ClipMode::Diff);
}
void OffsetClipRgn(const Record& r) {
    r.device.OffsetClip(Point(r.f, 8));
}
void ExtSelectClipRgn(const Record& r) {
    // The region data's size at 8, the mode at 12, the RGNDATA from 16.
    const uint32_t size = r.f.U32(8);
    const ClipMode mode = ClipModeAt(r.f, 12);
    // Fewer than 32 bytes hold no region header: only Copy means something then, resetting the
    // clip to everything; any other mode is ignored.
    if (size >= 32) {
        r.device.ClipRegion(Region(r.f, 16, size), mode);
    } else if (mode == ClipMode::Copy) {
        r.device.ResetClip();
    }
}
// The object of index selected: a stock object, or one the metafile made.
void SelectIndex(Device& device, uint32_t index) {
    if (index & kStockFlag) {
        if (auto stock = StockObject(index & ~kStockFlag)) device.Select(*stock);
    } else if (index < device.objects.size() && device.objects[index]) {
        device.Select(*device.objects[index]);
    }
}
// FillRgn with a brush of its own, PaintRgn with the selected one.
void FillRgn(const Record& r) {
    // FillRgn keeps the data size at 24, its brush index at 28 and the region from 32; PaintRgn
    // has no brush index, so its region starts at 28. The current brush is saved because selecting
    // the record's brush replaces it.
    const QBrush brush = r.dc().brush;
    const bool own_brush = r.number == emr::kFillRgn;
    if (own_brush) SelectIndex(r.device, r.f.U32(28));
    const QPainterPath region =
        r.device.DeviceTransform().map(Region(r.f, own_brush ? 32 : 28, r.f.U32(24)));
    const QTransform back = r.device.Transform().inverted();
    for (const QPolygonF& shape : back.map(region).toFillPolygons()) {
        // Each fill polygon is filled as its bounding box.
        r.device.Fill(shape.boundingRect(), 0x00F00021);
    }
    r.dc().brush = brush;
}

// -- Objects --

void SelectObject(const Record& r) {
    SelectIndex(r.device, r.f.U32(8));
}
void DeleteObject(const Record& r) {
    // Out-of-range indices are ignored; a deleted slot stays empty, so selecting it later does
    // nothing.
    if (r.f.U32(8) < r.device.objects.size()) r.device.objects[r.f.U32(8)].reset();
}
void CreatePen(const Record& r) {
    const Fields& f = r.f;
    // Index at 8, then the pen: style at 12, width as the x of a point at 16, colour at 24.
    Store(r.device, f.U32(8),
          {GdiObject::Type::Pen, MakePen(f.U32(12), f.I32(16), f.U32(24)), {}, {}});
}
void ExtCreatePen(const Record& r) {
    const Fields& f = r.f;
    // Index at 8, then the extended pen: style at 28, width at 32, brush style at 36, colour at
    // 40, the dash count at 48 and the dashes from 52.
    GdiObject pen{GdiObject::Type::Pen, MakePen(f.U32(28), f.U32(32), f.U32(40)), {}, {}};
    if (f.U32(36) == 1) pen.pen.null = true;  // BS_NULL
    // At most 16 dashes, each read only when all four of its bytes lie in the record.
    const uint32_t entries = std::min<uint32_t>(f.U32(48), 16);
    for (uint32_t i = 0; i < entries && 52 + 4 * i + 4 <= r.bytes.size(); ++i) {
        pen.pen.user_dashes.push_back(f.U32(52 + 4 * i));
    }
    Store(r.device, f.U32(8), pen);
}
void CreateBrush(const Record& r) {
    const Fields& f = r.f;
    // Index at 8, then the brush: style at 12, colour at 16, hatch at 20.
    Store(r.device, f.U32(8),
          {GdiObject::Type::Brush, {}, MakeBrush(f.U32(12), f.U32(16), f.U32(20)), {}});
}
void CreatePatternBrush(const Record& r) {
    // Header offset and size at 16, bits at 24. A pattern that cannot be decoded becomes a grey
    // brush, so the shapes it fills still show.
    const QImage pattern = RecordDib(r.device, r.f, r.bytes, 16, 24, true);
    Store(r.device, r.f.U32(8),
          {GdiObject::Type::Brush, {}, pattern.isNull() ? QBrush(Qt::gray) : QBrush(pattern), {}});
}
void CreateFont(const Record& r) {
    const Fields& f = r.f;
    GdiObject font{GdiObject::Type::Font, {}, {}, {}};
    // The LOGFONT starts at 12; the orientation at 24 and the bytes at 35 to 38 are not read.
    font.font.height = f.I32(12);
    font.font.width = f.I32(16);
    font.font.escapement = f.I32(20);
    font.font.weight = f.I32(28);
    font.font.italic = f.U8(32) != 0;
    font.font.underline = f.U8(33) != 0;
    font.font.strike = f.U8(34) != 0;
    font.font.pitch_and_family = f.U8(39);
    // The face name is up to 32 UTF-16 units from 40, ending at the first zero.
    for (int i = 0; i < 32 && f.U16(40 + 2 * i) != 0; ++i) {
        font.font.face += QChar(static_cast<char16_t>(f.U16(40 + 2 * i)));
    }
    Store(r.device, f.U32(8), font);
}

// -- Text and bitmaps --

void ExtTextOut(const Record& r) {
    // The text structure begins at 36 with the reference point, options at 52 and the clip or
    // opaque box at 56. W records carry UTF-16 text, A records single bytes.
    const QString text = Text(r.f, r.bytes, r.number == emr::kExtTextOutW);
    r.device.Text(Point(r.f, 36), text, Advances(r.f, r.bytes, std::size_t(text.size())),
                  r.f.U32(52), Box(r.f, 56));
}
void Blt(const Record& r) {
    // BitBlt and MaskBlt use the destination size as the source size; the other blits carry a
    // source size of their own.
    DrawBlt(r.device, r.f, r.bytes, r.number != emr::kBitBlt && r.number != emr::kMaskBlt,
            r.number);
}
void StretchDiBits(const Record& r) {
    const Fields& f = r.f;
    const QImage image = RecordDib(r.device, f, r.bytes, 48, 56);
    // Destination at 24 and 28 with its size at 72 and 76, source box at 32 to 44, bitmap at 48
    // and 56, raster operation at 68. A bitmap that cannot be decoded still reaches Bitmap, which
    // fills the box with the brush for PATCOPY.
    const QRectF box(f.I32(24), f.I32(28), f.I32(72), f.I32(76));
    const QRectF source(f.I32(32), f.I32(36), f.I32(40), f.I32(44));
    r.device.Bitmap(box, image, SourceBox(f, r.bytes, 48, image, source), f.U32(68));
}
void SetDiBitsToDevice(const Record& r) {
    const Fields& f = r.f;
    const QImage image = RecordDib(r.device, f, r.bytes, 48, 56);
    const QRectF source(f.I32(32), f.I32(36), f.I32(40), f.I32(44));
    // No scaling: the destination takes the source's size, and the bitmap is always copied.
    r.device.Bitmap(QRectF(f.I32(24), f.I32(28), source.width(), source.height()), image,
                    SourceBox(f, r.bytes, 48, image, source), kSrcCopy);
}

// The player of each record type; records that do not draw, or that this player does
// not know, have none.
constexpr std::pair<uint32_t, RecordPlayer> kPlayerRows[] = {
    {emr::kSetWindowExt, SetWindowExt},
    {emr::kSetWindowOrg, SetWindowOrg},
    {emr::kSetViewportExt, SetViewportExt},
    {emr::kSetViewportOrg, SetViewportOrg},
    {emr::kScaleViewportExt, ScaleViewportExt},
    {emr::kScaleWindowExt, ScaleWindowExt},
    {emr::kSetMapMode, SetMapMode},
    {emr::kSetWorldTransform, SetWorldTransform},
    {emr::kModifyWorldTransform, ModifyWorldTransform},
    {emr::kSetBkMode, SetBkMode},
    {emr::kSetPolyFillMode, SetPolyFillMode},
    {emr::kSetArcDirection, SetArcDirection},
    {emr::kSetTextAlign, SetTextAlign},
    {emr::kSetTextColor, SetTextColor},
    {emr::kSetBkColor, SetBkColor},
    {emr::kSaveDc, SaveDc},
    {emr::kRestoreDc, RestoreDc},
    {emr::kMoveTo, MoveTo},
    {emr::kLineTo, LineTo},
    {emr::kSetPixelV, SetPixelV},
    {emr::kRectangle, Rectangle},
    {emr::kEllipse, Ellipse},
    {emr::kRoundRect, RoundRect},
    {emr::kArc, Arc},
    {emr::kChord, Arc},
    {emr::kPie, Arc},
    {emr::kArcTo, Arc},
    {emr::kAngleArc, AngleArc},
    {emr::kPolygon, Polygon},
    {emr::kPolygon16, Polygon},
    {emr::kPolyline, Polyline},
    {emr::kPolyline16, Polyline},
    {emr::kPolylineTo, PolylineTo},
    {emr::kPolylineTo16, PolylineTo},
    {emr::kPolyBezier, PolyBezier},
    {emr::kPolyBezier16, PolyBezier},
    {emr::kPolyBezierTo, PolyBezierTo},
    {emr::kPolyBezierTo16, PolyBezierTo},
    {emr::kPolyDraw, PolyDrawRecord},
    {emr::kPolyDraw16, PolyDrawRecord},
    {emr::kPolyPolygon, PolyPolygon},
    {emr::kPolyPolygon16, PolyPolygon},
    {emr::kPolyPolyline, PolyPolyline},
    {emr::kPolyPolyline16, PolyPolyline},
    {emr::kBeginPath, BeginPath},
    {emr::kEndPath, EndPath},
    {emr::kCloseFigure, CloseFigure},
    {emr::kAbortPath, AbortPath},
    {emr::kFillPath, FillPath},
    {emr::kStrokePath, StrokePath},
    {emr::kStrokeAndFillPath, StrokeAndFillPath},
    {emr::kSelectClipPath, SelectClipPath},
    {emr::kIntersectClipRect, IntersectClipRect},
    {emr::kExcludeClipRect, ExcludeClipRect},
    {emr::kOffsetClipRgn, OffsetClipRgn},
    {emr::kExtSelectClipRgn, ExtSelectClipRgn},
    {emr::kFillRgn, FillRgn},
    {emr::kPaintRgn, FillRgn},
    {emr::kSelectObject, SelectObject},
    {emr::kDeleteObject, DeleteObject},
    {emr::kCreatePen, CreatePen},
    {emr::kExtCreatePen, ExtCreatePen},
    {emr::kCreateBrush, CreateBrush},
    {emr::kCreateMonoBrush, CreatePatternBrush},
    {emr::kCreateDibPatternBrushPt, CreatePatternBrush},
    {emr::kExtCreateFontIndirectW, CreateFont},
    {emr::kExtTextOutA, ExtTextOut},
    {emr::kExtTextOutW, ExtTextOut},
    {emr::kBitBlt, Blt},
    {emr::kStretchBlt, Blt},
    {emr::kAlphaBlend, Blt},
    {emr::kTransparentBlt, Blt},
    {emr::kMaskBlt, Blt},
    {emr::kStretchDiBits, StretchDiBits},
    {emr::kSetDiBitsToDevice, SetDiBitsToDevice},
};

// The rows by record type, for a look-up without a search.
constexpr std::array<RecordPlayer, emr::kLimit> kRecordPlayers = [] {
    // Built at compile time; at() on a type not below emr::kLimit fails the constant evaluation,
    // so such a row cannot compile. Of two rows for one type, the later wins.
    std::array<RecordPlayer, emr::kLimit> players{};
    for (const auto& [type, player] : kPlayerRows) players.at(type) = player;
    return players;
}();

// Plays one record; false at the end of the metafile.
bool PlayRecord(Device& device, std::string_view bytes) {
    const Fields f(bytes);
    const uint32_t type = f.U32(0);
    // The type sits at 0; EOF ends playing.
    if (type == emr::kEof) return false;
    // A type with no player, the header record among them, is skipped but still counts as played.
    if (type < kRecordPlayers.size() && kRecordPlayers[type] != nullptr) {
        kRecordPlayers[type](Record{device, f, bytes, type});
    }
    return true;
}

}  // namespace

void PlayEmf(std::string_view bytes, QImage& image) {
    const Fields header(bytes);
    // Only data starting with a header record is played; anything else leaves the image untouched.
    if (header.U32(0) != emr::kHeader) return;
    // The reference device's pixels per millimetre, and the frame (0.01 mm) in them,
    // reckoned in one division so that whole pixels stay whole.
    double pixels_x = 96, mm_x = 25.4, pixels_y = 96, mm_y = 25.4;
    // The reference device's size in pixels at 72 and 76 and in millimetres at 80 and 84; unless
    // all four are positive, 96 pixels per inch is assumed.
    if (header.I32(72) > 0 && header.I32(76) > 0 && header.I32(80) > 0 && header.I32(84) > 0) {
        pixels_x = header.I32(72), pixels_y = header.I32(76);
        mm_x = header.I32(80), mm_y = header.I32(84);
    }
    const QSizeF per_mm(pixels_x / mm_x, pixels_y / mm_y);
    // The frame at 24 to 36 is in hundredths of a millimetre: with 96 pixels over 25.4 mm, a right
    // edge of 2540 becomes exactly 96 pixels.
    auto x = [&](std::size_t at) { return header.I32(at) * pixels_x / (mm_x * 100); };
    auto y = [&](std::size_t at) { return header.I32(at) * pixels_y / (mm_y * 100); };
    QRectF frame(QPointF(x(24), y(28)), QPointF(x(32), y(36)));
    // Without a usable frame the bounds at 8 to 20 serve, in device units; their right and bottom
    // edges are inclusive, hence the added pixel.
    if (frame.width() <= 0 || frame.height() <= 0) {
        frame = QRectF(QPointF(header.I32(8), header.I32(12)),
                       QPointF(header.I32(16) + 1.0, header.I32(20) + 1.0));
    }
    if (frame.width() <= 0 || frame.height() <= 0) return;
    // Moves the frame's top-left to the image's origin and scales the frame onto the whole image:
    // a frame 96 wide on a 192-pixel image doubles every unit.
    const QTransform device =
        QTransform::fromTranslate(-frame.left(), -frame.top()) *
        QTransform::fromScale(image.width() / frame.width(), image.height() / frame.height());
    Device player(image, device, per_mm);
    player.inclusive_boxes = true;
    std::string_view rest = bytes;
    // Each record gives its size at 4; a size under 8 or past the data ends playing, as do a spent
    // budget and EOF. The header record is walked like any other.
    while (rest.size() >= 8 && player.NextRecord()) {
        const uint32_t size = Fields(rest).U32(4);
        if (size < 8 || size > rest.size()) break;
        if (!PlayRecord(player, rest.substr(0, size))) break;
        rest.remove_prefix(size);
    }
}

}  // namespace quom::metafile
