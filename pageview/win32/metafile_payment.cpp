#include "pageview/win32/metafile_payment.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quom {

namespace {

using Kind = RecordFootprint::Kind;

// Logical units of dc to the pixels of its bitmap: the world transform, then the
// window and the viewport, as GDI maps the coordinates of a call (LPtoDP's mapping,
// without its rounding to whole pixels).
struct DeviceMapping {
    XFORM world{1, 0, 0, 1, 0, 0};
    double window_x = 0, window_y = 0, scale_x = 1, scale_y = 1, viewport_x = 0, viewport_y = 0;

    explicit DeviceMapping(HDC dc) {
        XFORM current;
        if (::GetWorldTransform(dc, &current)) world = current;
        POINT window{}, viewport{};
        SIZE window_extent{1, 1}, viewport_extent{1, 1};
        ::GetWindowOrgEx(dc, &window);
        ::GetViewportOrgEx(dc, &viewport);
        ::GetWindowExtEx(dc, &window_extent);
        ::GetViewportExtEx(dc, &viewport_extent);
        window_x = window.x;
        window_y = window.y;
        viewport_x = viewport.x;
        viewport_y = viewport.y;
        if (window_extent.cx != 0) scale_x = double(viewport_extent.cx) / window_extent.cx;
        if (window_extent.cy != 0) scale_y = double(viewport_extent.cy) / window_extent.cy;
    }

    MetafilePoint Map(MetafilePoint p) const {
        const double x = p.x * world.eM11 + p.y * world.eM21 + world.eDx;
        const double y = p.x * world.eM12 + p.y * world.eM22 + world.eDy;
        return {(x - window_x) * scale_x + viewport_x, (y - window_y) * scale_y + viewport_y};
    }

    // How much lengths grow, on the average of the two axes.
    double Scale() const {
        const double a = world.eM11 * scale_x, b = world.eM12 * scale_y;
        const double c = world.eM21 * scale_x, d = world.eM22 * scale_y;
        return std::sqrt(std::abs(a * d - b * c));
    }
};

// The width of the lines the selected pen draws, in pixels; 0 for the null pen.
double PenWidth(HDC dc, const DeviceMapping& mapping) {
    HGDIOBJ pen = ::GetCurrentObject(dc, OBJ_PEN);
    const int size = ::GetObjectW(pen, 0, nullptr);
    if (size <= 0) return 1;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    if (::GetObjectW(pen, size, bytes.data()) <= 0) return 1;
    DWORD style;
    double width;
    if (static_cast<std::size_t>(size) == sizeof(LOGPEN)) {
        const auto* logical = reinterpret_cast<const LOGPEN*>(bytes.data());
        style = logical->lopnStyle;
        width = logical->lopnWidth.x;
    } else {
        const auto* extended = reinterpret_cast<const EXTLOGPEN*>(bytes.data());
        style = extended->elpPenStyle;
        width = (style & PS_TYPE_MASK) == PS_COSMETIC ? 0 : extended->elpWidth;
    }
    if ((style & PS_STYLE_MASK) == PS_NULL) return 0;
    return std::max(1.0, width * mapping.Scale());
}

// The height of the selected font's characters, in pixels.
double FontHeight(HDC dc, const DeviceMapping& mapping) {
    TEXTMETRICW metrics{};
    if (!::GetTextMetricsW(dc, &metrics)) return 16;
    return std::abs(double(metrics.tmHeight)) * mapping.Scale();
}

double Length(const std::vector<MetafilePoint>& points) {
    double length = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        length += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
    }
    return length;
}

// The pieces of dc's clip region; none when nothing is clipped.
double ClipRects(HDC dc) {
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    double rects = 0;
    if (::GetClipRgn(dc, region) == 1) {
        const DWORD size = ::GetRegionData(region, 0, nullptr);
        if (size > sizeof(RGNDATAHEADER))
            rects = double(size - sizeof(RGNDATAHEADER)) / sizeof(RECT);
    }
    ::DeleteObject(region);
    return rects;
}

}  // namespace

void MetafilePayment::Box::Add(double x, double y) {
    if (empty) {
        left = right = x;
        top = bottom = y;
        empty = false;
        return;
    }
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
}

// The pixels of the bitmap in the box grown by half the pen's width each way; at
// least one where it meets the bitmap.
double MetafilePayment::Area(Box box, double pen) const {
    if (box.empty) return 0;
    const double grow = pen / 2;
    const double left = std::max(0.0, box.left - grow);
    const double top = std::max(0.0, box.top - grow);
    const double right = std::min(double(bitmap_.cx), box.right + grow);
    const double bottom = std::min(double(bitmap_.cy), box.bottom + grow);
    if (right < left || bottom < top) return 0;
    return std::max(1.0, (right - left) * (bottom - top));
}

double MetafilePayment::DrawingCost(HDC dc, const RecordFootprint& footprint) {
    const DeviceMapping mapping(dc);
    std::vector<MetafilePoint> points;
    points.reserve(footprint.points.size() + 1);
    if (footprint.from_current_position) {
        POINT current{};
        ::GetCurrentPositionEx(dc, &current);
        points.push_back(mapping.Map({double(current.x), double(current.y)}));
    }
    Box box;
    for (const MetafilePoint& p : footprint.points) {
        points.push_back(mapping.Map(p));
        box.Add(points.back().x, points.back().y);
    }
    if (!points.empty()) box.Add(points.front().x, points.front().y);
    const double pen =
        footprint.kind == Kind::Fill || footprint.kind == Kind::Lines ? PenWidth(dc, mapping) : 0;
    if (in_path_) {
        // A path is drawn only when it is filled or stroked.
        for (const MetafilePoint& p : points) path_box_.Add(p.x, p.y);
        path_length_ += Length(points);
        return 0;
    }
    switch (footprint.kind) {
        case Kind::Fill:
            return Area(box, pen);
        case Kind::Lines:
            return std::min(Length(points) * pen, Area(box, pen));
        case Kind::Text: {
            const double glyph = FontHeight(dc, mapping);
            const double page = double(bitmap_.cx) * bitmap_.cy;
            return double(footprint.characters) * std::min(glyph * glyph, page) + Area(box, 0);
        }
        case Kind::Bitmap:
        case Kind::Region:
            return Area(box, 0);
        default:
            return 0;
    }
}

bool MetafilePayment::BeforeRecord(HDC dc, const RecordFootprint& footprint) {
    if (!budget_.NextRecord()) return false;
    const double page = double(bitmap_.cx) * bitmap_.cy;
    switch (footprint.kind) {
        case Kind::Nothing:
            return budget_.Spend(double(footprint.decoded_pixels));
        case Kind::ClipChange:
            return true;
        case Kind::BeginPath:
            in_path_ = true;
            path_box_ = {};
            path_length_ = 0;
            return true;
        case Kind::EndPath:
        case Kind::AbortPath:
            in_path_ = false;
            return true;
        case Kind::FillPath: {
            const DeviceMapping mapping(dc);
            return budget_.Spend(Area(path_box_, PenWidth(dc, mapping)) +
                                 kMetafileRegionRectCost * clip_rects_);
        }
        case Kind::StrokePath: {
            const double pen = PenWidth(dc, DeviceMapping(dc));
            return budget_.Spend(std::min(path_length_ * pen, Area(path_box_, pen)) +
                                 kMetafileRegionRectCost * clip_rects_);
        }
        case Kind::Everything:
            return budget_.Spend(page + kMetafileRegionRectCost * clip_rects_);
        default:
            break;
    }
    // What the record holds is paid before its points are looked at, so that a record
    // of a million points is refused before they are mapped.
    if (!budget_.Spend(kMetafilePointCost * double(footprint.point_count) +
                       kMetafileCharacterCost * double(footprint.characters) +
                       kMetafileRegionRectCost * double(footprint.region_rects + clip_rects_) +
                       double(footprint.decoded_pixels))) {
        return false;
    }
    return budget_.Spend(DrawingCost(dc, footprint));
}

bool MetafilePayment::AfterRecord(HDC dc, const RecordFootprint& footprint) {
    if (footprint.kind != Kind::ClipChange) return true;
    // Each change costs about as much as the region it leaves.
    clip_rects_ = ClipRects(dc);
    return budget_.Spend(kMetafileRegionRectCost * clip_rects_);
}

}  // namespace quom
