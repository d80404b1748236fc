// The drawing device both metafile formats play into: GDI's drawing state (objects,
// mapping, text alignment, clipping, paths) and its drawing calls, carried out with a
// QPainter on the picture's image. The work one metafile costs is counted here.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QTransform>

namespace quom::metafile {

using std::uint32_t;

// Little-endian fields of a record; reads outside the record yield zero.
class Fields {
  public:
    explicit Fields(std::string_view bytes) : bytes_(bytes) {}
    std::size_t size() const { return bytes_.size(); }
    uint32_t U8(std::size_t at) const {
        return at < bytes_.size() ? static_cast<unsigned char>(bytes_[at]) : 0;
    }
    uint32_t U16(std::size_t at) const { return U8(at) | (U8(at + 1) << 8); }
    uint32_t U32(std::size_t at) const { return U16(at) | (U16(at + 2) << 16); }
    int I16(std::size_t at) const { return static_cast<std::int16_t>(U16(at)); }
    int I32(std::size_t at) const { return static_cast<std::int32_t>(U32(at)); }
    float F32(std::size_t at) const;
    std::string_view Bytes(std::size_t at, std::size_t count) const {
        if (at > bytes_.size()) return {};
        return bytes_.substr(at, count);
    }

  private:
    std::string_view bytes_;
};

QColor ColourRef(uint32_t ref);

// A pen as the metafile gives it: its style bits (PS_*), width in logical units and
// colour; the QPen is made when it is drawn with, as a cosmetic pen's width and dashes
// are in image pixels whatever the mapping.
struct GdiPen {
    uint32_t style = 0;
    double width = 0;
    QColor colour{Qt::black};
    bool null = false;
    std::vector<qreal> user_dashes;  // PS_USERSTYLE, in logical units
};

// A font as the metafile gives it (LOGFONT): height in logical units (negative for
// the character height, positive for the cell height), angles in tenths of a degree.
struct GdiFont {
    int height = 0;
    int width = 0;  // the average character width; 0 for the font's own
    int escapement = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    uint8_t pitch_and_family = 0;  // lfPitchAndFamily: which face stands in for an unknown one
    QString face;
};

GdiPen MakePen(uint32_t style, double width, uint32_t colour);
QBrush MakeBrush(uint32_t style, uint32_t colour, uint32_t hatch);

// A graphics object of the metafile's object table.
struct GdiObject {
    enum class Type { Pen, Brush, Font, Other } type = Type::Other;
    GdiPen pen;
    QBrush brush;
    GdiFont font;
};

std::optional<GdiObject> StockObject(uint32_t index);

// Mapping modes (MM_*).
constexpr int kMapText = 1;
constexpr int kMapIsotropic = 7;
constexpr int kMapAnisotropic = 8;

// The drawing state a metafile changes record by record, and SaveDC keeps.
struct DeviceContext {
    // GDI's default pen is the stock black pen: one device pixel wide under any
    // mapping, never a logical unit that a scaled picture would shrink away.
    GdiPen pen = MakePen(0, 0, 0);
    QBrush brush{Qt::white};
    GdiFont font;
    QColor text_colour{Qt::black};
    QColor background{Qt::white};
    bool opaque_background = true;
    uint32_t text_align = 0;
    Qt::FillRule fill_rule = Qt::OddEvenFill;
    bool arcs_clockwise = false;
    QPointF position;
    QPointF window_origin{0, 0};
    QSizeF window_extent{1, 1};
    QPointF viewport_origin{0, 0};
    QSizeF viewport_extent{1, 1};
    int map_mode = kMapText;
    QTransform world;
    // In image pixels; none draws everywhere.
    std::optional<QPainterPath> clip;
};

// Region combination modes (RGN_*).
enum class ClipMode { And = 1, Or = 2, Xor = 3, Diff = 4, Copy = 5 };

class Device {
  public:
    // device maps the metafile's device units onto the image; pixels_per_mm gives the
    // reference device's resolution, for the metric mapping modes.
    Device(QImage& image, const QTransform& device, QSizeF pixels_per_mm);

    DeviceContext dc;
    // Boxes (rectangles, rounded rectangles, ellipses) keep their right and bottom
    // edges: GDI plays an EMF in its advanced graphics mode, which draws them so; a WMF
    // is played in the compatible mode, which leaves them out.
    bool inclusive_boxes = false;
    std::vector<std::optional<GdiObject>> objects;
    std::set<std::size_t> empty_slots;  // of a WMF's object table, lowest first

    // Counts a record; false once the metafile has cost all it may.
    bool NextRecord();
    // Spends some of the budget, false once it is spent: decoding a bitmap costs the
    // pixels its header claims.
    bool Afford(qreal pixels) { return Spend(pixels); }

    void SaveState();
    // A negative level counts back from the latest saved state, a positive one is
    // the state saved at that depth.
    void RestoreState(int level);
    void Select(const GdiObject& object);

    // Logical units to image pixels: world, page (mapping mode) and device transforms.
    QTransform Transform() const;
    // Device units to image pixels.
    const QTransform& DeviceTransform() const { return device_; }
    void ScaleWindowExtent(double x_num, double x_den, double y_num, double y_den);
    void ScaleViewportExtent(double x_num, double x_den, double y_num, double y_den);

    // Drawing calls in logical units. Inside a path bracket the shapes go into the
    // path instead.
    void Rectangle(const QRectF& box);
    void RoundRect(const QRectF& box, qreal width, qreal height);
    void Ellipse(const QRectF& box);
    enum class ArcKind { Arc, Chord, Pie, ArcTo };
    void Arc(ArcKind kind, const QRectF& box, const QPointF& start, const QPointF& end);
    void Polygon(const QPolygonF& points);
    void PolyPolygon(const std::vector<QPolygonF>& polygons);
    void Polyline(const QPolygonF& points);
    // Lines from the current position through the points, which it ends at.
    void PolylineTo(const QPolygonF& points);
    // points: a start and then three points per curve; from_current starts at the
    // current position instead, and leaves it at the last point.
    void PolyBezier(const QPolygonF& points, bool from_current);
    void MoveTo(const QPointF& to);
    void LineTo(const QPointF& to);
    // Text at a reference point (or the current position under TA_UPDATECP); advances
    // gives each character's advance in logical units when the metafile has them.
    // box is filled with the background under ETO_OPAQUE, and clips under ETO_CLIPPED.
    void Text(const QPointF& at, const QString& text, const std::vector<qreal>& advances,
              uint32_t options, const QRectF& box);
    // A bitmap stretched over a box in logical units, combined with raster
    // operation rop; a null bitmap fills the box with the brush for PATCOPY.
    void Bitmap(const QRectF& box, const QImage& bitmap, const QRectF& source, uint32_t rop);
    // PatBlt-like fills: WHITENESS, BLACKNESS, PATCOPY over a box in logical units.
    void Fill(const QRectF& box, uint32_t rop);

    void BeginPath();
    void EndPath() { in_path_ = false; }
    void AbortPath();
    void CloseFigure();
    void FillPath();
    void StrokePath();
    void StrokeAndFillPath();
    void ClipToPath(ClipMode mode);

    // Clipping: a box in logical units, or a region in device units.
    void ClipRect(const QRectF& box, ClipMode mode);
    void ClipRegion(const QPainterPath& device_region, ClipMode mode);
    void ResetClip();
    void OffsetClip(const QPointF& logical_offset);

  private:
    QPen ImagePen() const;
    void Prepare();
    // Draws a shape given in logical units with the pen, the brush or both.
    void Draw(const QPainterPath& logical, bool stroke, bool fill);
    void AddToPath(const QPainterPath& logical);
    void CombineClip(const QPainterPath& image_region, ClipMode mode);
    QPainterPath ArcPath(ArcKind kind, const QRectF& box, const QPointF& start,
                         const QPointF& end) const;
    QRectF Exclusive(const QRectF& box) const;
    bool Spend(qreal pixels);
    bool SpendArea(const QRectF& image_box, qsizetype points = 0);

    QImage& image_;
    QPainter painter_;
    QTransform device_;
    QSizeF pixels_per_mm_;
    std::vector<DeviceContext> saved_;
    bool in_path_ = false;
    QPainterPath path_;  // in image pixels
    int records_ = 0;
    qint64 touched_ = 0;
    // Changes of the clip, and the change the painter has.
    int clip_serial_ = 0;
    int applied_clip_ = -1;
    qreal clip_cost_ = 0;
};

// A record being played: the device, the record's fields and bytes, and its number
// (an enhanced metafile record's iType, a Windows metafile record's rdFunction). Each
// format plays its records through a table of number -> player.
struct PlayedRecord {
    Device& device;
    const Fields& f;
    std::string_view bytes;
    uint32_t number;

    DeviceContext& dc() const { return device.dc; }
};

using RecordPlayer = void (*)(const PlayedRecord&);

}  // namespace quom::metafile
