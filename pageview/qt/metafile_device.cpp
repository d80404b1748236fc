/*
 * Plays GDI drawing calls onto a QImage through one QPainter, keeping a device context (dc) of
 * pen, brush, font, mapping, clip and current position that SaveState and RestoreState stack. Each
 * drawing call maps its logical shape through Transform(), which is world, then
 * window-to-viewport, then device_, and charges its cost to a budget of records and touched
 * pixels; once the budget is spent, the shape is dropped. Between BeginPath and FillPath,
 * StrokePath, StrokeAndFillPath, ClipToPath or AbortPath, shapes collect in path_ in image
 * coordinates instead of being drawn. Clips are combined as image-space paths and reach the
 * painter only through Prepare, which every painting call runs first.
 */
#include "pageview/qt/metafile_device.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QFontMetricsF>

#include "editor/page/metafile_work.h"
#include "pageview/qt/kit_fonts.h"

namespace quom::metafile {

namespace {

// The work one metafile may cost, the same for every drawing of a page's pictures:
// records read, and pixels touched by its drawing (the clipped box of each filled
// shape, the length times the width of each line, and more for points, characters
// and pieces of a clip region). Past either, the rest is left out.
constexpr int kMaxRecords = kMaxMetafileRecords;
constexpr qint64 kMaxTouchedPixels = kMaxMetafilePixels;
// Per-item costs in touched pixels: each path element, each character drawn, and each rectangle of
// a clip region.
constexpr qreal kPointCost = kMetafilePointCost;
constexpr qreal kCharacterCost = kMetafileCharacterCost;
constexpr qreal kRegionRectCost = kMetafileRegionRectCost;

// Pen styles (PS_*) and brush styles (BS_*).
constexpr uint32_t kPenStyleMask = 0x0F, kPenNull = 5, kPenUserStyle = 7, kPenAlternate = 8;
constexpr uint32_t kPenCapMask = 0x0F00, kPenCapSquare = 0x0100, kPenCapFlat = 0x0200;
constexpr uint32_t kPenJoinMask = 0xF000, kPenJoinBevel = 0x1000, kPenJoinMiter = 0x2000;
constexpr uint32_t kBrushNull = 1, kBrushHatched = 2;

// Text alignment (TA_*) and ExtTextOut options (ETO_*).
constexpr uint32_t kAlignUpdateCp = 1, kAlignRight = 2, kAlignCentre = 6, kAlignBottom = 8,
                   kAlignBaseline = 24;
constexpr uint32_t kTextOpaque = 2, kTextClipped = 4;

// Raster operations of the bitmap calls.
constexpr uint32_t kRopSrcAnd = 0x008800C6, kRopSrcPaint = 0x00EE0086, kRopSrcInvert = 0x00660046,
                   kRopNotSrcCopy = 0x00330008, kRopPatCopy = 0x00F00021,
                   kRopWhiteness = 0x00FF0062, kRopBlackness = 0x00000042;

// A pen this thin in image pixels is drawn one pixel wide, with GDI's pixel dashes.
constexpr qreal kThinPen = 1.5;

// How much a transform scales lengths, on the average of its two axes.
qreal Scale(const QTransform& t) {
    // The determinant is the product of the two axis scales, so its root is their geometric mean;
    // scaling x by 2 and y by 8 gives 4, and a mirrored axis still counts as positive.
    return std::sqrt(std::abs(t.determinant()));
}

// The whole image in pixels, used to cut cost boxes down to what can be painted.
QRectF ImageBounds(const QImage& image) {
    return QRectF(0, 0, image.width(), image.height());
}

}  // namespace

// Reads the 32-bit field's bits as an IEEE float through memcpy; NaN and infinities become 0 so
// later arithmetic stays finite.
float Fields::F32(std::size_t at) const {
    const uint32_t bits = U32(at);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return std::isfinite(value) ? value : 0.0f;
}

// A COLORREF keeps red in the low byte, then green, then blue; the top byte is ignored, so
// 0x00FF0000 is pure blue.
QColor ColourRef(uint32_t ref) {
    return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF);
}

// A negative width counts as its magnitude and is capped at a million logical units; the null flag
// comes from the low style bits alone, so cap and join bits never hide a null pen.
GdiPen MakePen(uint32_t style, double width, uint32_t colour) {
    GdiPen pen;
    pen.style = style;
    pen.width = std::min(std::abs(width), 1.0e6);
    pen.colour = ColourRef(colour);
    pen.null = (style & kPenStyleMask) == kPenNull;
    return pen;
}

// Hatch indexes past the six Qt patterns fall back to a solid brush.
QBrush MakeBrush(uint32_t style, uint32_t colour, uint32_t hatch) {
    if (style == kBrushNull) return QBrush(Qt::NoBrush);
    if (style == kBrushHatched) {
        static constexpr Qt::BrushStyle kHatches[] = {Qt::HorPattern,   Qt::VerPattern,
                                                      Qt::FDiagPattern, Qt::BDiagPattern,
                                                      Qt::CrossPattern, Qt::DiagCrossPattern};
        return QBrush(ColourRef(colour),
                      hatch < std::size(kHatches) ? kHatches[hatch] : Qt::SolidPattern);
    }
    // Pattern and bitmap brushes are drawn in their base colour.
    return QBrush(ColourRef(colour));
}

// Indexes 0 to 4 are solid brushes from white to black, so index 2 is grey 128; index 9 and
// anything above 19 yield nothing, and the caller must handle the empty result.
std::optional<GdiObject> StockObject(uint32_t index) {
    GdiObject o;
    static constexpr int kGreys[] = {255, 192, 128, 64, 0};
    if (index <= 4) {
        o.type = GdiObject::Type::Brush;
        o.brush = QBrush(QColor(kGreys[index], kGreys[index], kGreys[index]));
    } else if (index == 5) {
        o.type = GdiObject::Type::Brush;
        o.brush = QBrush(Qt::NoBrush);
    } else if (index == 6 || index == 7) {
        o.type = GdiObject::Type::Pen;
        // Both are zero-width solid pens, white for 6 and black for 7.
        o.pen = MakePen(0, 0, index == 6 ? 0xFFFFFF : 0);
    } else if (index == 8) {
        o.type = GdiObject::Type::Pen;
        o.pen = MakePen(kPenNull, 0, 0);
    } else if (index >= 10 && index <= 17) {
        o.type = GdiObject::Type::Font;
        o.font.height = index == 17 ? -11 : 16;
        // OEM_FIXED_FONT, ANSI_FIXED_FONT and SYSTEM_FIXED_FONT are fixed pitch.
        o.font.pitch_and_family = index == 10 || index == 11 || index == 16 ? 1 : 0;
    } else if (index == 18) {  // DC_BRUSH, white until set
        o.type = GdiObject::Type::Brush;
        o.brush = QBrush(Qt::white);
    } else if (index == 19) {  // DC_PEN
        o.type = GdiObject::Type::Pen;
        o.pen = MakePen(0, 0, 0);
    } else {
        return std::nullopt;
    }
    return o;
}

// The painter stays active on the image for the Device's whole life. With antialiasing off, shapes
// fill whole pixels.
Device::Device(QImage& image, const QTransform& device, QSizeF pixels_per_mm)
    : image_(image), painter_(&image), device_(device), pixels_per_mm_(pixels_per_mm) {
    painter_.setRenderHint(QPainter::Antialiasing, false);
}

// Call once per record: the count rises first, so record kMaxRecords still passes and the next one
// fails. It also fails once drawing has spent more than the pixel budget.
bool Device::NextRecord() {
    return ++records_ <= kMaxRecords && touched_ <= kMaxTouchedPixels;
}

void Device::SaveState() {
    // At most 4096 states are kept; further saves are dropped, so later restores reach older
    // states.
    if (saved_.size() < 4096) saved_.push_back(dc);
}

// A negative level counts back from the newest save: with three saved, -1 restores saved_[2] and
// keeps two, and -5 restores saved_[0] and empties the stack. A positive level is absolute: 1
// restores the first save and drops it with everything after. A level of 0, or a level past the
// stack, does nothing.
void Device::RestoreState(int level) {
    std::size_t keep;
    if (level < 0) {
        if (saved_.empty()) return;
        keep =
            saved_.size() - std::min<std::size_t>(std::size_t(-std::int64_t{level}), saved_.size());
    } else {
        if (level == 0 || std::size_t(level) > saved_.size()) return;
        keep = std::size_t(level) - 1;
    }
    dc = saved_[keep];
    saved_.resize(keep);
    // The restored state may hold another clip, so Prepare must hand it to the painter again.
    ++clip_serial_;
}

// Only the matching part of dc changes; objects of type Other leave the state as it was.
void Device::Select(const GdiObject& object) {
    switch (object.type) {
        case GdiObject::Type::Pen:
            dc.pen = object.pen;
            break;
        case GdiObject::Type::Brush:
            dc.brush = object.brush;
            break;
        case GdiObject::Type::Font:
            dc.font = object.font;
            break;
        case GdiObject::Type::Other:
            break;
    }
}

// Window coordinates go to image pixels in order: the window origin moves to 0, the unit scale
// applies, then the viewport origin is added; the world transform comes before and device_ after.
// The fixed modes derive the scale from pixels_per_mm_: MM_LOMETRIC at 4 px/mm gives 0.4 px per
// unit, with y flipped upward. MM_TEXT and unknown modes keep a scale of 1, as do the extent modes
// when a window extent is zero.
QTransform Device::Transform() const {
    qreal sx = 1, sy = 1;
    const qreal mm_x = pixels_per_mm_.width(), mm_y = pixels_per_mm_.height();
    switch (dc.map_mode) {
        case 2:  // MM_LOMETRIC: 0.1 mm, y upward
            sx = 0.1 * mm_x, sy = -0.1 * mm_y;
            break;
        case 3:  // MM_HIMETRIC: 0.01 mm
            sx = 0.01 * mm_x, sy = -0.01 * mm_y;
            break;
        case 4:  // MM_LOENGLISH: 0.01 inch
            sx = 0.254 * mm_x, sy = -0.254 * mm_y;
            break;
        case 5:  // MM_HIENGLISH: 0.001 inch
            sx = 0.0254 * mm_x, sy = -0.0254 * mm_y;
            break;
        case 6:  // MM_TWIPS: 1/1440 inch
            sx = 25.4 / 1440 * mm_x, sy = -25.4 / 1440 * mm_y;
            break;
        case kMapIsotropic:
        case kMapAnisotropic:
            if (dc.window_extent.width() != 0 && dc.window_extent.height() != 0) {
                sx = dc.viewport_extent.width() / dc.window_extent.width();
                sy = dc.viewport_extent.height() / dc.window_extent.height();
                // With sx = 2 and sy = -3, both become magnitude 2 with their own signs, giving 2
                // and -2.
                if (dc.map_mode == kMapIsotropic) {
                    // The viewport shrinks along one axis to keep units square.
                    const qreal s = std::min(std::abs(sx), std::abs(sy));
                    sx = std::copysign(s, sx);
                    sy = std::copysign(s, sy);
                }
            }
            break;
        default:
            break;
    }
    const QTransform page =
        QTransform::fromTranslate(-dc.window_origin.x(), -dc.window_origin.y()) *
        QTransform::fromScale(sx, sy) *
        QTransform::fromTranslate(dc.viewport_origin.x(), dc.viewport_origin.y());
    return dc.world * page * device_;
}

// A zero denominator leaves the extent as it was. A width of 100 scaled by 3/2 becomes 150.
void Device::ScaleWindowExtent(double x_num, double x_den, double y_num, double y_den) {
    if (x_den == 0 || y_den == 0) return;
    dc.window_extent =
        QSizeF(dc.window_extent.width() * x_num / x_den, dc.window_extent.height() * y_num / y_den);
}

void Device::ScaleViewportExtent(double x_num, double x_den, double y_num, double y_den) {
    if (x_den == 0 || y_den == 0) return;
    dc.viewport_extent = QSizeF(dc.viewport_extent.width() * x_num / x_den,
                                dc.viewport_extent.height() * y_num / y_den);
}

// The pen's logical width times the transform's scale gives its width in image pixels. At 1.5 px
// or less, which includes width 0, the pen is a cosmetic single pixel with flat caps; width 10 at
// scale 0.1 is 1 px and so thin. Wider pens take GDI's end caps and joins, with round as the
// default.
QPen Device::ImagePen() const {
    const GdiPen& gdi = dc.pen;
    if (gdi.null) return QPen(Qt::NoPen);
    const qreal scale = Scale(Transform());
    const qreal width = gdi.width * scale;
    QPen pen(gdi.colour);
    const uint32_t kind = gdi.style & kPenStyleMask;
    const bool thin = width <= kThinPen;
    if (thin) {
        pen.setWidth(1);
        pen.setCosmetic(true);
        pen.setCapStyle(Qt::FlatCap);
    } else {
        pen.setWidthF(width);
        const uint32_t cap = gdi.style & kPenCapMask;
        pen.setCapStyle(cap == kPenCapSquare ? Qt::SquareCap
                        : cap == kPenCapFlat ? Qt::FlatCap
                                             : Qt::RoundCap);
        const uint32_t join = gdi.style & kPenJoinMask;
        pen.setJoinStyle(join == kPenJoinBevel   ? Qt::BevelJoin
                         : join == kPenJoinMiter ? Qt::MiterJoin
                                                 : Qt::RoundJoin);
    }
    // Dashes of a thin pen are in pixels, of a wide one in widths.
    static const QList<qreal> kThin[] = {{}, {18, 6}, {3, 3}, {9, 6, 3, 6}, {9, 3, 3, 3, 3, 3}};
    // Kinds 1 to 4 index both tables, and Qt measures dash lengths in pen widths. For the
    // one-pixel cosmetic pen that is pixels; for a wide pen, the dashes scale with the line.
    static const QList<qreal> kWide[] = {{}, {3, 1}, {1, 1}, {3, 1, 1, 1}, {3, 1, 1, 1, 1, 1}};
    if (kind >= 1 && kind <= 4) {
        pen.setDashPattern(thin ? kThin[kind] : kWide[kind]);
    } else if (kind == kPenAlternate) {
        pen.setDashPattern({1, 1});
    } else if (kind == kPenUserStyle && !gdi.user_dashes.empty()) {
        QList<qreal> dashes;
        for (qreal d : gdi.user_dashes) {
            // User dash lengths are in logical units. A wide pen converts them to pen widths, so
            // dashes {10, 5} at scale 2 and width 4 become {5, 2.5}. A thin pen uses them directly
            // as pixels. No dash falls below half a width.
            dashes << std::max<qreal>(thin ? d : d * scale / width, 0.5);
        }
        // Qt wants dash and gap pairs, so an odd count repeats its last length.
        if (dashes.size() % 2) dashes << dashes.back();
        pen.setDashPattern(dashes);
    }
    return pen;
}

void Device::Prepare() {
    // Text and Bitmap leave their own painter transform behind, so every call starts from identity
    // and draws in image coordinates.
    painter_.resetTransform();
    // A clip is handed to the painter once, when it changed: a region of thousands of
    // rectangles costs that much again at every drawing call.
    if (applied_clip_ != clip_serial_) {
        if (dc.clip) {
            painter_.setClipPath(*dc.clip);
        } else {
            painter_.setClipping(false);
        }
        applied_clip_ = clip_serial_;
        clip_cost_ = dc.clip ? kPointCost * dc.clip->elementCount() : 0;
    }
    // Each call under a clip of many pieces costs those pieces again.
    Spend(clip_cost_);
    // Bitmap may leave a raster composition mode set; each new call goes back to plain painting.
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

bool Device::Spend(qreal pixels) {
    // Negative costs count as zero and huge ones are capped, so one call cannot overflow the
    // total; fractions round up, so 0.2 costs a whole pixel. touched_ keeps its excess, so
    // NextRecord stops too once this returns false.
    touched_ += static_cast<qint64>(std::ceil(std::clamp<qreal>(pixels, 0, 1e15)));
    return touched_ <= kMaxTouchedPixels;
}

bool Device::SpendArea(const QRectF& image_box, qsizetype points) {
    // Only the part inside the image is charged. A 100×50 box at x = 20 on a 60-pixel-wide image
    // costs 40×50 = 2000, plus the points.
    const QRectF box = image_box.normalized().intersected(ImageBounds(image_));
    return Spend(box.width() * box.height() + kPointCost * qreal(points));
}

// Inside a path bracket the shape is only collected. Otherwise a fill costs its clipped bounding
// box, and a stroke costs the summed lengths between path elements times the pen width. Each
// segment is capped at the image's width plus height, and the total at the image's area. Curves
// are measured along the lines between their control points. If either charge fails, nothing of
// the shape is drawn.
void Device::Draw(const QPainterPath& logical, bool stroke, bool fill) {
    if (in_path_) {
        AddToPath(logical);
        return;
    }
    QPainterPath path = Transform().map(logical);
    path.setFillRule(dc.fill_rule);
    const QPen pen = stroke ? ImagePen() : QPen(Qt::NoPen);
    const QBrush brush = fill ? dc.brush : QBrush(Qt::NoBrush);
    if (pen.style() == Qt::NoPen && brush.style() == Qt::NoBrush) return;
    const qsizetype points = path.elementCount();
    if (brush.style() != Qt::NoBrush && !SpendArea(path.boundingRect(), points)) return;
    if (pen.style() != Qt::NoPen) {
        const QRectF image = ImageBounds(image_);
        qreal length = 0;
        for (int i = 1; i < path.elementCount(); ++i) {
            const QPointF a = path.elementAt(i - 1), b = path.elementAt(i);
            length += std::min(QLineF(a, b).length(), image.width() + image.height());
        }
        const qreal width = std::max<qreal>(pen.widthF(), 1);
        if (!Spend(std::min(length * width, image.width() * image.height()) +
                   kPointCost * qreal(points)))
            return;
    }
    // Prepare comes after the cost checks, so a refused shape never changes the painter's clip.
    Prepare();
    painter_.setPen(pen);
    painter_.setBrush(brush);
    painter_.drawPath(path);
}

void Device::AddToPath(const QPainterPath& logical) {
    // A path stops growing past a million elements; later shapes are dropped. Each shape is mapped
    // with the transform in force when it is added.
    if (path_.elementCount() > 1000000) return;
    path_.addPath(Transform().map(logical));
}

QRectF Device::Exclusive(const QRectF& box) const {
    // GDI leaves out the right and bottom pixel of a box: a pixel, whatever the mapping.
    const QRectF normal = box.normalized();
    if (inclusive_boxes) return normal;
    const QTransform t = Transform();
    // One image pixel is 1/|m11| logical units: with m11 = 0.5 it is 2 units, so a box from 0 to
    // 100 ends at 98. The cut is capped at the box's size, so a box never turns inside out. Only
    // the diagonal scale terms are read.
    const qreal dx = t.m11() != 0 ? std::min<qreal>(1 / std::abs(t.m11()), normal.width()) : 0;
    const qreal dy = t.m22() != 0 ? std::min<qreal>(1 / std::abs(t.m22()), normal.height()) : 0;
    QRectF r = normal;
    // The pixel left out is on the image's right and bottom, wherever the mapping puts
    // them in logical units.
    if (t.m11() >= 0)
        r.setRight(r.right() - dx);
    else
        r.setLeft(r.left() + dx);
    if (t.m22() >= 0)
        r.setBottom(r.bottom() - dy);
    else
        r.setTop(r.top() + dy);
    return r;
}

void Device::Rectangle(const QRectF& box) {
    QPainterPath p;
    // Inside a path the rectangle keeps its full extent; outside one it loses GDI's right and
    // bottom pixel.
    p.addRect(in_path_ ? box.normalized() : Exclusive(box));
    Draw(p, true, true);
}

void Device::RoundRect(const QRectF& box, qreal width, qreal height) {
    QPainterPath p;
    // GDI gives the corner ellipse's width and height, and Qt takes radii, so both are halved.
    p.addRoundedRect(Exclusive(box), std::abs(width) / 2, std::abs(height) / 2);
    Draw(p, true, true);
}

void Device::Ellipse(const QRectF& box) {
    QPainterPath p;
    p.addEllipse(Exclusive(box));
    Draw(p, true, true);
}

// Each point's angle is taken from the box centre, with the offsets divided by the radii. This
// gives the elliptical parameter angle Qt's arcTo expects, not the raw direction. The tiny minimum
// radius keeps a flat box from dividing by zero.
QPainterPath Device::ArcPath(ArcKind kind, const QRectF& box, const QPointF& start,
                             const QPointF& end) const {
    const QRectF r = box.normalized();
    const QPointF c = r.center();
    const qreal rx = std::max<qreal>(r.width() / 2, 1e-9),
                ry = std::max<qreal>(r.height() / 2, 1e-9);
    // Qt's angles go counterclockwise with y downward, as GDI's default direction does.
    auto angle = [&](const QPointF& p) {
        return std::atan2(-(p.y() - c.y()) / ry, (p.x() - c.x()) / rx) * 180 / M_PI;
    };
    const qreal a0 = angle(start);
    qreal sweep = angle(end) - a0;
    // Counterclockwise sweeps land in (0, 360] and clockwise ones in [-360, 0). Start 90° and end
    // 0° give 270° counterclockwise; equal start and end points make a full ellipse.
    if (dc.arcs_clockwise) {
        while (sweep >= 0) sweep -= 360;
    } else {
        while (sweep <= 0) sweep += 360;
    }
    QPainterPath p;
    if (kind == ArcKind::Pie) {
        p.moveTo(c);
        p.arcTo(r, a0, sweep);
        p.closeSubpath();
    } else {
        p.arcMoveTo(r, a0);
        p.arcTo(r, a0, sweep);
        if (kind == ArcKind::Chord) p.closeSubpath();
    }
    return p;
}

void Device::Arc(ArcKind kind, const QRectF& box, const QPointF& start, const QPointF& end) {
    QPainterPath p = ArcPath(kind, box, start, end);
    // ArcTo draws a line from the current position to the arc's start, and the position moves to
    // the arc's end. Both stay in logical units because ArcPath does not map its path.
    if (kind == ArcKind::ArcTo) {
        QPainterPath line;
        line.moveTo(dc.position);
        line.lineTo(p.elementAt(0));
        line.connectPath(p);
        p = line;
        dc.position = p.currentPosition();
    }
    // Only chords and pies enclose an area to fill; plain arcs are stroked.
    Draw(p, true, kind == ArcKind::Chord || kind == ArcKind::Pie);
}

void Device::Polygon(const QPolygonF& points) {
    // The polygon is closed so its outline joins last point to first as GDI's does.
    if (points.isEmpty()) return;
    QPainterPath p;
    p.addPolygon(points);
    p.closeSubpath();
    Draw(p, true, true);
}

void Device::PolyPolygon(const std::vector<QPolygonF>& polygons) {
    QPainterPath p;
    // Each polygon is a closed subpath of one path. The dc fill rule decides whether overlaps
    // become holes.
    for (const QPolygonF& polygon : polygons) {
        p.addPolygon(polygon);
        p.closeSubpath();
    }
    Draw(p, true, true);
}

void Device::Polyline(const QPolygonF& points) {
    // A single point draws nothing.
    if (points.size() < 2) return;
    QPainterPath p;
    p.addPolygon(points);
    Draw(p, true, false);
}

void Device::PolylineTo(const QPolygonF& points) {
    if (points.isEmpty()) return;
    // In a path the points continue the open figure. An empty path first starts one at the current
    // position.
    if (in_path_) {
        const QTransform t = Transform();
        if (path_.elementCount() == 0) path_.moveTo(t.map(dc.position));
        for (const QPointF& p : points) path_.lineTo(t.map(p));
    } else {
        QPainterPath p;
        p.moveTo(dc.position);
        for (const QPointF& point : points) p.lineTo(point);
        Draw(p, true, false);
    }
    // Afterwards the current position is the last point, whether drawn or collected.
    dc.position = points.back();
}

void Device::PolyBezier(const QPolygonF& points, bool from_current) {
    QPolygonF all = points;
    // PolyBezierTo starts from the current position; plain PolyBezier brings its own start point.
    if (from_current) all.prepend(dc.position);
    if (all.size() < 4) return;
    const QTransform t = in_path_ ? Transform() : QTransform();
    QPainterPath p;
    p.moveTo(t.map(all[0]));
    // Each cubic takes the three points after the previous end, and a leftover tail is ignored.
    // Seven points give two curves; six give one, and points 4 and 5 are unused.
    for (qsizetype i = 1; i + 2 < all.size(); i += 3) {
        p.cubicTo(t.map(all[i]), t.map(all[i + 1]), t.map(all[i + 2]));
    }
    // The position moves to the last curve's end: with six points that is all[5 - 5 % 3] = all[3].
    if (from_current) dc.position = all[all.size() - 1 - (all.size() - 1) % 3];
    if (in_path_) {
        if (from_current && path_.elementCount() > 0) {
            // PolyBezierTo continues the open figure, joining it with a line from the last point,
            // while a plain PolyBezier starts a new figure.
            path_.connectPath(p);
        } else {
            path_.addPath(p);
        }
        return;
    }
    Draw(p, true, false);
}

void Device::MoveTo(const QPointF& to) {
    dc.position = to;
    // In a path, a move starts a new figure at the mapped point.
    if (in_path_) path_.moveTo(Transform().map(to));
}

void Device::LineTo(const QPointF& to) {
    if (in_path_) {
        const QTransform t = Transform();
        // A line with no figure open starts one at the current position, as GDI's LineTo inside a
        // path does.
        if (path_.elementCount() == 0) path_.moveTo(t.map(dc.position));
        path_.lineTo(t.map(to));
    } else {
        QPainterPath p;
        p.moveTo(dc.position);
        p.lineTo(to);
        Draw(p, true, false);
    }
    dc.position = to;
}

namespace {

// The font of the metafile's text, in image pixels. Its height is in logical units:
// the character's (negative) or the cell's (positive).
QFont TextFont(const GdiFont& given, qreal x_scale, qreal y_scale) {
    // Negative heights are character heights and scale straight to pixels. Positive ones are cell
    // heights, so the size is rescaled by the cell height measured at 100 px: height 20 at scale 1
    // with a 115 px cell gives 17 px. Height 0 gives 12 pixels whatever the mapping. Weight 0
    // means 400. A width sets the stretch to the requested average width over the font's own: 5
    // logical units at scale 2 against an average of 8 px is 125%.
    QFont font(MetafileFamily(given.face, given.pitch_and_family));
    // As for captions (ItemFont): the same letters whatever fontconfig prefers.
    font.setHintingPreference(QFont::PreferFullHinting);
    const qreal logical_height =
        given.height == 0 ? 12 / std::max<qreal>(y_scale, 1e-9) : std::abs(given.height);
    qreal pixels = logical_height * y_scale;
    if (given.height > 0) {
        QFont probe = font;
        probe.setPixelSize(100);
        const qreal cell = QFontMetricsF(probe).height();
        if (cell > 0) pixels = pixels * 100 / cell;
    }
    font.setPixelSize(std::clamp(qRound(pixels), 1, 4096));
    font.setWeight(
        static_cast<QFont::Weight>(std::clamp(given.weight > 0 ? given.weight : 400, 1, 1000)));
    font.setItalic(given.italic);
    font.setUnderline(given.underline);
    font.setStrikeOut(given.strike);
    if (given.width != 0) {
        // A given average width narrows or widens the letters, not their spacing.
        const qreal average = QFontMetricsF(font).averageCharWidth();
        if (average > 0) {
            font.setStretch(
                std::clamp(qRound(100 * std::abs(given.width) * x_scale / average), 25, 400));
        }
    }
    return font;
}

// Where a line of text goes along its baseline, from its reference point: the step of
// each character when the metafile gives them (else none), the whole width, where the
// text starts (x) and where its baseline lies below the reference point.
struct TextLine {
    // Empty unless the metafile gave advances; DrawTextLine then lets the font space the letters.
    std::vector<qreal> steps;
    qreal width = 0, x = 0, baseline = 0;
};

TextLine LayOutText(const QString& text, const std::vector<qreal>& advances, qreal x_scale,
                    const QFontMetricsF& metrics, uint32_t text_align) {
    TextLine line;
    if (!advances.empty()) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            // Metafile advances are logical units scaled to pixels; characters past the last given
            // advance use the font's own advance.
            line.steps.push_back(i < qsizetype(advances.size())
                                     ? advances[i] * x_scale
                                     : metrics.horizontalAdvance(text[i]));
            line.width += line.steps.back();
        }
    } else {
        line.width = metrics.horizontalAdvance(text);
    }
    // TA_CENTER's bits include TA_RIGHT's, so centring must be tested first; TA_BASELINE likewise
    // includes TA_BOTTOM.
    if ((text_align & kAlignCentre) == kAlignCentre) {
        line.x = -line.width / 2;
    } else if (text_align & kAlignRight) {
        line.x = -line.width;
    }
    // With the default top alignment, the baseline lies one ascent below the reference point.
    line.baseline = metrics.ascent();
    if ((text_align & kAlignBaseline) == kAlignBaseline) {
        line.baseline = 0;
    } else if (text_align & kAlignBottom) {
        line.baseline = -metrics.descent();
    }
    return line;
}

// The frame of a line of text in the image: at origin, turned by the escapement
// (tenths of a degree). The escapement turns the baseline counterclockwise in logical
// units as if y ran downward, so a mapping that turns y upward turns it the other way;
// the letters stay upright along it.
QTransform TextFrame(const QTransform& t, const QPointF& origin, int escapement) {
    const qreal radians = escapement / 10.0 * M_PI / 180;
    // The escapement's direction, in logical units with y downward, is mapped through the
    // transform, and Qt's angle is negated for rotate(). With an identity transform, an escapement
    // of 900 gives direction (0, -1), angle 90, and rotate(-90), so the baseline runs up the
    // image. The frame only rotates, because the font is already sized in pixels.
    const qreal angle = -t.map(QLineF(0, 0, std::cos(radians), -std::sin(radians))).angle();
    QTransform frame;
    frame.translate(origin.x(), origin.y());
    frame.rotate(angle);
    return frame;
}

void DrawTextLine(QPainter& painter, const QString& text, const TextLine& line) {
    if (line.steps.empty()) {
        painter.drawText(QPointF(line.x, line.baseline), text);
        return;
    }
    qreal pen_x = line.x;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Drawing one character at a time places each at the metafile's own offset.
        painter.drawText(QPointF(pen_x, line.baseline), QString(text[i]));
        pen_x += line.steps[i];
    }
}

}  // namespace

void Device::Text(const QPointF& at, const QString& text, const std::vector<qreal>& advances,
                  uint32_t options, const QRectF& box) {
    // Text is not added to a path being collected.
    if (in_path_) return;
    const QTransform t = Transform();
    const bool update_cp = dc.text_align & kAlignUpdateCp;
    const QPointF origin = t.map(update_cp ? dc.position : at);
    const qreal x_scale = t.map(QLineF(0, 0, 1, 0)).length();
    const qreal y_scale = t.map(QLineF(0, 0, 0, 1)).length();

    Prepare();
    // The opaque box is filled with the background even when there is no text.
    if ((options & kTextOpaque) && !box.isEmpty()) {
        const QPolygonF area = t.map(QPolygonF(box.normalized()));
        if (SpendArea(area.boundingRect())) {
            painter_.setPen(Qt::NoPen);
            painter_.setBrush(dc.background);
            painter_.drawPolygon(area);
        }
    }
    if (text.isEmpty()) return;
    // The text's clip is set while Prepare has left the painter transform at identity, so the box
    // is given in image coordinates. Forcing applied_clip_ to -1 makes the next Prepare put back
    // the dc clip.
    if ((options & kTextClipped) && !box.isEmpty()) {
        QPainterPath clip;
        clip.addPolygon(t.map(QPolygonF(box.normalized())));
        painter_.setClipPath(clip, dc.clip ? Qt::IntersectClip : Qt::ReplaceClip);
        applied_clip_ = -1;  // the text's own clip is undone at the next call
    }

    const QFont font = TextFont(dc.font, x_scale, y_scale);
    const QFontMetricsF metrics(font);
    const TextLine line = LayOutText(text, advances, x_scale, metrics, dc.text_align);
    const QTransform frame = TextFrame(t, origin, dc.font.escapement);
    const QRectF text_box(line.x, line.baseline - metrics.ascent(), line.width, metrics.height());
    // Each character is charged kCharacterCost, expressed as a count of points of kPointCost each,
    // on top of the rotated box's area.
    if (!SpendArea(frame.mapRect(text_box), text.size() * qsizetype(kCharacterCost / kPointCost))) {
        return;
    }
    painter_.setTransform(frame);
    if (dc.opaque_background) painter_.fillRect(text_box, dc.background);
    painter_.setFont(font);
    painter_.setPen(dc.text_colour);
    DrawTextLine(painter_, text, line);
    if (update_cp) {
        // With update-cp, the position moves along the baseline by the text's width; right-aligned
        // text moves back to its left end, and centred text leaves it. The result is mapped back
        // to logical units through the frame and the inverse transform.
        const qreal moved = (dc.text_align & kAlignCentre) == kAlignCentre ? 0
                            : (dc.text_align & kAlignRight)                ? -line.width
                                                                           : line.width;
        dc.position = t.inverted().map(frame.map(QPointF(moved, 0)));
    }
}

void Device::Bitmap(const QRectF& box, const QImage& bitmap, const QRectF& source, uint32_t rop) {
    // With no bitmap or an empty source rectangle, the call fills with the raster operation alone.
    if (bitmap.isNull() || source.width() == 0 || source.height() == 0) {
        Fill(box, rop);
        return;
    }
    if (in_path_) return;
    const QTransform t = Transform();
    if (!SpendArea(t.mapRect(box))) return;
    // Maps the source rectangle onto the destination box in logical units; the device transform
    // then takes the box to the image.
    const QTransform to_box =
        QTransform::fromTranslate(-source.x(), -source.y()) *
        QTransform::fromScale(box.width() / source.width(), box.height() / source.height()) *
        QTransform::fromTranslate(box.x(), box.y());
    Prepare();
    QImage image = bitmap;
    // SRCAND is drawn as multiply, SRCPAINT as lighten, SRCINVERT as difference, and NOTSRCCOPY as
    // a copy of inverted pixels; every other code is a plain copy.
    switch (rop) {
        case kRopSrcAnd:
            painter_.setCompositionMode(QPainter::CompositionMode_Multiply);
            break;
        case kRopSrcPaint:
            painter_.setCompositionMode(QPainter::CompositionMode_Lighten);
            break;
        case kRopSrcInvert:
            painter_.setCompositionMode(QPainter::CompositionMode_Difference);
            break;
        case kRopNotSrcCopy:
            image.invertPixels();
            break;
        default:
            break;
    }
    painter_.setTransform(to_box * t);
    // Under the combined transform, the source rectangle of the image lands on the destination
    // box.
    painter_.drawImage(source, image, source);
}

void Device::Fill(const QRectF& box, uint32_t rop) {
    if (in_path_) return;
    QBrush brush;
    // Only PATCOPY, WHITENESS and BLACKNESS paint; any other code does nothing.
    if (rop == kRopPatCopy) {
        brush = dc.brush;
    } else if (rop == kRopWhiteness) {
        brush = QBrush(Qt::white);
    } else if (rop == kRopBlackness) {
        brush = QBrush(Qt::black);
    } else {
        return;
    }
    if (brush.style() == Qt::NoBrush) return;
    const QPolygonF area = Transform().map(QPolygonF(box.normalized()));
    if (!SpendArea(area.boundingRect())) return;
    Prepare();
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(brush);
    painter_.drawPolygon(area);
}

void Device::BeginPath() {
    in_path_ = true;
    path_ = QPainterPath();
}

void Device::AbortPath() {
    in_path_ = false;
    path_ = QPainterPath();
}

void Device::CloseFigure() {
    if (in_path_) path_.closeSubpath();
}

void Device::FillPath() {
    // The bracket ends and path_ clears even when nothing is drawn, so a path is used once.
    in_path_ = false;
    QPainterPath path = path_;
    path_ = QPainterPath();
    path.setFillRule(dc.fill_rule);
    if (dc.brush.style() == Qt::NoBrush) return;
    if (!SpendArea(path.boundingRect(), path.elementCount())) return;
    Prepare();
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(dc.brush);
    painter_.drawPath(path);
}

void Device::StrokePath() {
    in_path_ = false;
    const QPainterPath path = path_;
    path_ = QPainterPath();
    const QPen pen = ImagePen();
    if (pen.style() == Qt::NoPen) return;
    // The cost box is grown by the pen's width so a wide outline's spill is charged.
    if (!SpendArea(
            path.boundingRect().adjusted(-pen.widthF(), -pen.widthF(), pen.widthF(), pen.widthF()),
            path.elementCount()))
        return;
    Prepare();
    painter_.setPen(pen);
    painter_.setBrush(Qt::NoBrush);
    painter_.drawPath(path);
}

void Device::StrokeAndFillPath() {
    // FillPath empties path_, so the path is kept and put back for StrokePath. The fill goes first
    // so the outline lies on top.
    const QPainterPath path = path_;
    FillPath();
    path_ = path;
    StrokePath();
}

void Device::ClipToPath(ClipMode mode) {
    in_path_ = false;
    // The path is already in image coordinates; clipping to it ends the bracket like filling does.
    QPainterPath path = path_;
    path_ = QPainterPath();
    path.setFillRule(dc.fill_rule);
    CombineClip(path, mode);
}

void Device::ClipRect(const QRectF& box, ClipMode mode) {
    QPainterPath p;
    p.addPolygon(Transform().map(QPolygonF(box.normalized())));
    p.closeSubpath();
    CombineClip(p, mode);
}

void Device::ClipRegion(const QPainterPath& device_region, ClipMode mode) {
    // addRect makes five elements, so a fifth of the count estimates the region's rectangles. The
    // region is in device units and goes through device_ alone, not the world or page mapping.
    if (!Spend(kRegionRectCost * device_region.elementCount() / 5)) return;
    CombineClip(device_.map(device_region), mode);
}

void Device::ResetClip() {
    dc.clip.reset();
    // Bumping the serial makes Prepare turn the painter's clipping off.
    ++clip_serial_;
}

void Device::OffsetClip(const QPointF& logical_offset) {
    if (!dc.clip) return;
    const QTransform t = Transform();
    // Mapping both the offset and the origin and subtracting cancels the transform's translation,
    // leaving the clip's shift in image pixels.
    const QPointF d = t.map(logical_offset) - t.map(QPointF(0, 0));
    dc.clip->translate(d);
    ++clip_serial_;
}

void Device::CombineClip(const QPainterPath& region, ClipMode mode) {
    // Every change bumps the serial so Prepare hands the new clip to the painter.
    ++clip_serial_;
    QPainterPath everything;
    // With no clip, the current clip is the whole image plus one pixel on each side, so that And,
    // Xor and Diff have an area to work on.
    everything.addRect(ImageBounds(image_).adjusted(-1, -1, 1, 1));
    const QPainterPath current = dc.clip ? *dc.clip : everything;
    // Boolean operations on paths cost their points squared: a clip of a stranger's
    // thousands of points is taken as its box instead.
    auto bounded = [](const QPainterPath& p) {
        // A path of more than 2000 elements becomes its bounding box, which clips less than the
        // region itself.
        if (p.elementCount() <= 2000) return p;
        QPainterPath box;
        box.addRect(p.boundingRect());
        return box;
    };
    switch (mode) {
        case ClipMode::And:
            dc.clip = bounded(current).intersected(bounded(region));
            break;
        case ClipMode::Or:
            dc.clip = bounded(current).united(bounded(region));
            break;
        case ClipMode::Xor:
            // Xor is the part in exactly one of the two: the current minus the region, joined with
            // the region minus the current.
            dc.clip = bounded(current)
                          .subtracted(bounded(region))
                          .united(bounded(region).subtracted(bounded(current)));
            break;
        case ClipMode::Diff:
            dc.clip = bounded(current).subtracted(bounded(region));
            break;
        case ClipMode::Copy:
            // Copy keeps the region whole, however many points it has.
            dc.clip = region;
            break;
    }
}

}  // namespace quom::metafile
