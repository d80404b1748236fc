#include "editor/page/metafile_work.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "editor/page/metafile_records.h"
#include "editor/page/picture_headers.h"

namespace quom {

bool MetafileBudget::Spend(double pixels) {
    pixels_ += static_cast<std::int64_t>(std::ceil(std::clamp(pixels, 0.0, 1e15)));
    return !spent();
}

namespace {

using Kind = RecordFootprint::Kind;

// The four corners of a box given by two corners.
std::vector<MetafilePoint> Corners(double left, double top, double right, double bottom) {
    return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

// The pixels a DIB claims (BITMAPCOREHEADER: 16-bit width and height at 4 and 6;
// the larger headers: 32-bit at 4 and 8, a negative height for a top-down bitmap),
// or none when there is no header there.
std::int64_t DibPixels(FileFields& f, std::uint64_t at, std::uint64_t length) {
    if (length < 12) return 0;
    if (f.U32(at) == 12) return std::int64_t{f.U16(at + 4)} * f.U16(at + 6);
    return std::abs(std::int64_t{f.I32(at + 4)}) * std::abs(std::int64_t{f.I32(at + 8)});
}

RecordFootprint Make(Kind kind, std::vector<MetafilePoint> points = {}) {
    RecordFootprint footprint;
    footprint.kind = kind;
    footprint.point_count = static_cast<std::int64_t>(points.size());
    footprint.points = std::move(points);
    return footprint;
}

// --- EMF ---------------------------------------------------------------------------
// Every record starts with iType and nSize; offsets below are from the record's start.
// ExtTextOut's option that paints the record's box before the text.
constexpr std::uint32_t kEtoOpaque = 2;
// The bytes of one EMRTEXT in a PolyTextOut record: ptlReference, nChars, offString,
// fOptions, rcl, offDx.
constexpr std::uint64_t kEmrTextSize = 40;

// Points of 32-bit (x, y) or 16-bit pairs from at on; false when they do not fit.
bool EmfPoints(FileFields& f, std::uint64_t at, std::uint64_t count, bool wide,
               std::vector<MetafilePoint>* points) {
    const std::uint64_t step = wide ? 8 : 4;
    if (count > (f.size() - std::min(at, f.size())) / step) return false;
    points->reserve(count);
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t p = at + i * step;
        if (wide) {
            points->push_back({double(f.I32(p)), double(f.I32(p + 4))});
        } else {
            points->push_back({double(f.I16(p)), double(f.I16(p + 2))});
        }
    }
    return f.complete();
}

// EMR_POLY*: rclBounds at 8, the count at 24, the points at 28.
RecordFootprint EmfPoly(FileFields& f, Kind kind, bool wide, bool from_current) {
    RecordFootprint footprint = Make(kind);
    if (!EmfPoints(f, 28, f.U32(24), wide, &footprint.points)) return Make(Kind::Everything);
    footprint.point_count = static_cast<std::int64_t>(footprint.points.size());
    footprint.from_current_position = from_current;
    return footprint;
}

// EMR_POLYPOLY*: rclBounds at 8, nPolys at 24, the number of points at 28, the count
// of each polygon from 32 on, then the points.
RecordFootprint EmfPolyPoly(FileFields& f, Kind kind, bool wide) {
    const std::uint64_t polygons = f.U32(24);
    if (polygons > f.size() / 4) return Make(Kind::Everything);
    RecordFootprint footprint = Make(kind);
    if (!EmfPoints(f, 32 + 4 * polygons, f.U32(28), wide, &footprint.points)) {
        return Make(Kind::Everything);
    }
    footprint.point_count = static_cast<std::int64_t>(footprint.points.size());
    return footprint;
}

// A box (left, top, right, bottom as 32-bit values) at 8.
RecordFootprint EmfBox(FileFields& f, Kind kind) {
    return Make(kind, Corners(f.I32(8), f.I32(12), f.I32(16), f.I32(20)));
}

// A bitmap drawn to xDest, yDest, cxDest, cyDest at 24, its DIB (offBmiSrc, cbBmiSrc)
// at bmi.
RecordFootprint EmfBlt(FileFields& f, std::uint64_t bmi) {
    const double x = f.I32(24), y = f.I32(28);
    RecordFootprint footprint = Make(Kind::Bitmap, Corners(x, y, x + f.I32(32), y + f.I32(36)));
    footprint.decoded_pixels = DibPixels(f, f.U32(bmi), f.U32(bmi + 4));
    return footprint;
}

// EMR_EXTTEXTOUT: the EMRTEXT at 36: ptlReference, nChars at 44, offString, fOptions
// at 52, rcl at 56.
RecordFootprint EmfText(FileFields& f) {
    RecordFootprint footprint = Make(Kind::Text);
    footprint.characters = f.U32(44);
    if (f.U32(52) & kEtoOpaque)
        footprint.points = Corners(f.I32(56), f.I32(60), f.I32(64), f.I32(68));
    return footprint;
}

// RGNDATA at at: the header's nCount at 8, rcBound at 16.
RecordFootprint EmfRegion(FileFields& f, std::uint64_t at) {
    RecordFootprint footprint =
        Make(Kind::Region, Corners(f.I32(at + 16), f.I32(at + 20), f.I32(at + 24), f.I32(at + 28)));
    footprint.region_rects = f.U32(at + 8);
    return footprint;
}

// Polygons and lines of many points.
std::optional<RecordFootprint> EmfPolyDrawing(FileFields& f, std::uint32_t type) {
    switch (type) {
        case emr::kPolygon:
            return EmfPoly(f, Kind::Fill, true, false);
        case emr::kPolygon16:
            return EmfPoly(f, Kind::Fill, false, false);
        case emr::kPolyline:
        case emr::kPolyBezier:
            return EmfPoly(f, Kind::Lines, true, false);
        case emr::kPolyline16:
        case emr::kPolyBezier16:
            return EmfPoly(f, Kind::Lines, false, false);
        case emr::kPolylineTo:
        case emr::kPolyBezierTo:
        case emr::kPolyDraw:
            return EmfPoly(f, Kind::Lines, true, true);
        case emr::kPolylineTo16:
        case emr::kPolyBezierTo16:
        case emr::kPolyDraw16:
            return EmfPoly(f, Kind::Lines, false, true);
        case emr::kPolyPolygon:
            return EmfPolyPoly(f, Kind::Fill, true);
        case emr::kPolyPolygon16:
            return EmfPolyPoly(f, Kind::Fill, false);
        case emr::kPolyPolyline:
            return EmfPolyPoly(f, Kind::Lines, true);
        case emr::kPolyPolyline16:
            return EmfPolyPoly(f, Kind::Lines, false);
        default:
            return std::nullopt;
    }
}

// Pixels, lines, boxes and arcs.
std::optional<RecordFootprint> EmfShapeDrawing(FileFields& f, std::uint32_t type) {
    switch (type) {
        case emr::kSetPixelV:
            return Make(Kind::Fill, {{double(f.I32(8)), double(f.I32(12))}});
        case emr::kLineTo: {
            RecordFootprint footprint = Make(Kind::Lines, {{double(f.I32(8)), double(f.I32(12))}});
            footprint.from_current_position = true;
            return footprint;
        }
        case emr::kEllipse:
        case emr::kRectangle:
        case emr::kRoundRect:
        case emr::kChord:
        case emr::kPie:
            return EmfBox(f, Kind::Fill);
        case emr::kArc:
        case emr::kArcTo: {
            // An arc is no longer than the way round its box.
            RecordFootprint footprint = EmfBox(f, Kind::Lines);
            footprint.points.push_back(footprint.points.front());
            footprint.from_current_position = type == emr::kArcTo;
            return footprint;
        }
        case emr::kAngleArc: {
            // ptlCenter at 8, nRadius at 16: a line to the arc's start, then the arc.
            const double x = f.I32(8), y = f.I32(12), r = f.U32(16);
            RecordFootprint footprint = Make(Kind::Lines, Corners(x - r, y - r, x + r, y + r));
            footprint.points.push_back(footprint.points.front());
            footprint.from_current_position = true;
            return footprint;
        }
        default:
            return std::nullopt;
    }
}

// Gradients, flood fills and regions.
std::optional<RecordFootprint> EmfAreaDrawing(FileFields& f, std::uint32_t type) {
    switch (type) {
        case emr::kGradientFill: {
            // nVer at 24, the TRIVERTEX (x, y, four colour WORDs) from 36 on.
            const std::uint64_t vertices = f.U32(24);
            if (vertices > f.size() / 16) return Make(Kind::Everything);
            std::vector<MetafilePoint> points;
            for (std::uint64_t i = 0; i < vertices; ++i) {
                points.push_back({double(f.I32(36 + 16 * i)), double(f.I32(40 + 16 * i))});
            }
            return Make(Kind::Fill, std::move(points));
        }
        case emr::kExtFloodFill:
            return Make(Kind::Everything);
        case emr::kFillRgn:
            return EmfRegion(f, 32);  // rclBounds, cbRgnData, ihBrush, then RGNDATA
        case emr::kFrameRgn:
            return EmfRegion(f, 40);  // ... and szlStroke before it
        case emr::kInvertRgn:
        case emr::kPaintRgn:
            return EmfRegion(f, 28);
        default:
            return std::nullopt;
    }
}

// Bitmaps drawn, and patterns decoded for brushes.
std::optional<RecordFootprint> EmfBitmapDrawing(FileFields& f, std::uint32_t type) {
    switch (type) {
        case emr::kBitBlt:
        case emr::kStretchBlt:
        case emr::kAlphaBlend:
        case emr::kTransparentBlt:
            return EmfBlt(f, 84);
        case emr::kMaskBlt: {
            RecordFootprint footprint = EmfBlt(f, 84);
            footprint.decoded_pixels += DibPixels(f, f.U32(112), f.U32(116));
            return footprint;
        }
        case emr::kPlgBlt: {
            // aptlDest at 24: three corners of a parallelogram.
            const MetafilePoint a{double(f.I32(24)), double(f.I32(28))};
            const MetafilePoint b{double(f.I32(32)), double(f.I32(36))};
            const MetafilePoint c{double(f.I32(40)), double(f.I32(44))};
            RecordFootprint footprint =
                Make(Kind::Bitmap, {a, b, c, {b.x + c.x - a.x, b.y + c.y - a.y}});
            footprint.decoded_pixels =
                DibPixels(f, f.U32(96), f.U32(100)) + DibPixels(f, f.U32(124), f.U32(128));
            return footprint;
        }
        case emr::kSetDiBitsToDevice:
        case emr::kStretchDiBits: {
            // xDest, yDest at 24; cxSrc, cySrc at 40 (the size drawn for
            // SetDIBitsToDevice), offBmiSrc, cbBmiSrc at 48; cxDest, cyDest at 72.
            const double x = f.I32(24), y = f.I32(28);
            const bool stretched = type == emr::kStretchDiBits;
            const double width = stretched ? f.I32(72) : f.I32(40);
            const double height = stretched ? f.I32(76) : f.I32(44);
            RecordFootprint footprint = Make(Kind::Bitmap, Corners(x, y, x + width, y + height));
            footprint.decoded_pixels = DibPixels(f, f.U32(48), f.U32(52));
            return footprint;
        }
        case emr::kCreateMonoBrush:
        case emr::kCreateDibPatternBrushPt: {
            // offBmi, cbBmi at 16: the pattern is decoded when the brush is made.
            RecordFootprint footprint = Make(Kind::Nothing);
            footprint.decoded_pixels = DibPixels(f, f.U32(16), f.U32(20));
            return footprint;
        }
        default:
            return std::nullopt;
    }
}

// Texts.
std::optional<RecordFootprint> EmfTextDrawing(FileFields& f, std::uint32_t type) {
    switch (type) {
        case emr::kExtTextOutA:
        case emr::kExtTextOutW:
            return EmfText(f);
        case emr::kPolyTextOutA:
        case emr::kPolyTextOutW: {
            // cStrings at 36, then an EMRTEXT each.
            const std::uint64_t strings = f.U32(36);
            if (strings > f.size() / kEmrTextSize) return Make(Kind::Everything);
            RecordFootprint footprint = Make(Kind::Text);
            for (std::uint64_t i = 0; i < strings; ++i) {
                footprint.characters += f.U32(40 + kEmrTextSize * i + 8);
            }
            return footprint;
        }
        case emr::kSmallTextOut: {
            RecordFootprint footprint = Make(Kind::Text);
            footprint.characters = f.U32(16);  // cChars
            return footprint;
        }
        default:
            return std::nullopt;
    }
}

// What an EMF record draws; records that draw nothing have no footprint.
RecordFootprint EmfDrawing(FileFields& f, std::uint32_t type) {
    if (auto footprint = EmfPolyDrawing(f, type)) return *footprint;
    if (auto footprint = EmfShapeDrawing(f, type)) return *footprint;
    if (auto footprint = EmfAreaDrawing(f, type)) return *footprint;
    if (auto footprint = EmfBitmapDrawing(f, type)) return *footprint;
    if (auto footprint = EmfTextDrawing(f, type)) return *footprint;
    return Make(Kind::Nothing);
}

// --- WMF ---------------------------------------------------------------------------
// Parameters from byte 6 on, coordinates as 16-bit values, most of them in reverse
// order (y before x, bottom-right before top-left).
constexpr std::uint64_t kWmfParameters = 6;

double Word(FileFields& f, std::uint64_t index) {
    return f.I16(kWmfParameters + 2 * index);
}

// The box of the four WORDs from index on: bottom, right, top, left.
std::vector<MetafilePoint> WmfBox(FileFields& f, std::uint64_t index) {
    return Corners(Word(f, index + 3), Word(f, index + 2), Word(f, index + 1), Word(f, index));
}

// (x, y) pairs from WORD index on; false when they do not fit.
bool WmfPoints(FileFields& f, std::uint64_t index, std::uint64_t count,
               std::vector<MetafilePoint>* points) {
    const std::uint64_t at = kWmfParameters + 2 * index;
    if (count > (f.size() - std::min(at, f.size())) / 4) return false;
    points->reserve(count);
    for (std::uint64_t i = 0; i < count; ++i) {
        points->push_back({double(f.I16(at + 4 * i)), double(f.I16(at + 4 * i + 2))});
    }
    return f.complete();
}

// The pixels of a Bitmap16 (Type, Width, Height, ...), the device-dependent bitmap of
// the oldest records.
std::int64_t Bitmap16Pixels(FileFields& f, std::uint64_t at) {
    return std::abs(std::int64_t{f.I16(at + 2)}) * std::abs(std::int64_t{f.I16(at + 4)});
}

// A bitmap record: the raster operation (two WORDs), then its WORDs; the drawn box's
// height, width, y and x at dest on; with a bitmap, the DIB (a Bitmap16 for the oldest
// records) after the last WORD.
RecordFootprint WmfBlt(FileFields& f, std::uint16_t function, std::uint64_t dest_with_bitmap,
                       std::uint64_t words_with_bitmap) {
    const bool with_bitmap = f.U32(0) != (function >> 8) + 3u;
    // Without a bitmap a reserved WORD comes before the box.
    const std::uint64_t dest = with_bitmap ? dest_with_bitmap : dest_with_bitmap + 1;
    const double y = Word(f, dest + 2), x = Word(f, dest + 3);
    RecordFootprint footprint =
        Make(Kind::Bitmap, Corners(x, y, x + Word(f, dest + 1), y + Word(f, dest)));
    if (with_bitmap) {
        const std::uint64_t dib = kWmfParameters + 2 * words_with_bitmap;
        const bool old = function == wmf::kBitBlt || function == wmf::kStretchBlt;
        footprint.decoded_pixels =
            old ? Bitmap16Pixels(f, dib) : DibPixels(f, dib, f.size() - std::min(dib, f.size()));
    }
    return footprint;
}

// Lines, boxes, arcs, pixels and fills.
std::optional<RecordFootprint> WmfShapeDrawing(FileFields& f, std::uint16_t function) {
    switch (function) {
        case wmf::kLineTo: {
            RecordFootprint footprint = Make(Kind::Lines, {{Word(f, 1), Word(f, 0)}});
            footprint.from_current_position = true;
            return footprint;
        }
        case wmf::kRectangle:
        case wmf::kEllipse:
            return Make(Kind::Fill, WmfBox(f, 0));
        case wmf::kRoundRect:
            return Make(Kind::Fill, WmfBox(f, 2));  // after the corner's height and width
        case wmf::kPie:
        case wmf::kChord:
            return Make(Kind::Fill, WmfBox(f, 4));  // after the end and start points
        case wmf::kArc: {
            RecordFootprint footprint = Make(Kind::Lines, WmfBox(f, 4));
            footprint.points.push_back(footprint.points.front());
            return footprint;
        }
        case wmf::kSetPixel:
            return Make(Kind::Fill, {{Word(f, 3), Word(f, 2)}});  // after the colour
        // Fills whose extent the record does not give: the whole picture.
        case wmf::kFloodFill:
        case wmf::kExtFloodFill:
        case wmf::kFillRegion:
        case wmf::kFrameRegion:
        case wmf::kInvertRegion:
        case wmf::kPaintRegion:
            return Make(Kind::Everything);
        default:
            return std::nullopt;
    }
}

// Polygons and lines of many points.
std::optional<RecordFootprint> WmfPolyDrawing(FileFields& f, std::uint16_t function) {
    switch (function) {
        case wmf::kPolygon:
        case wmf::kPolyline: {
            RecordFootprint footprint = Make(function == wmf::kPolygon ? Kind::Fill : Kind::Lines);
            if (!WmfPoints(f, 1, f.U16(kWmfParameters), &footprint.points)) {
                return Make(Kind::Everything);
            }
            footprint.point_count = static_cast<std::int64_t>(footprint.points.size());
            return footprint;
        }
        case wmf::kPolyPolygon: {
            // NumberOfPolygons, a count each, then the points.
            const std::uint64_t polygons = f.U16(kWmfParameters);
            std::uint64_t count = 0;
            for (std::uint64_t i = 0; i < polygons; ++i) count += f.U16(kWmfParameters + 2 + 2 * i);
            RecordFootprint footprint = Make(Kind::Fill);
            if (!WmfPoints(f, 1 + polygons, count, &footprint.points))
                return Make(Kind::Everything);
            footprint.point_count = static_cast<std::int64_t>(footprint.points.size());
            return footprint;
        }
        default:
            return std::nullopt;
    }
}

// Texts.
std::optional<RecordFootprint> WmfTextDrawing(FileFields& f, std::uint16_t function) {
    switch (function) {
        case wmf::kTextOut: {
            RecordFootprint footprint = Make(Kind::Text);
            footprint.characters = f.U16(kWmfParameters);  // StringLength
            return footprint;
        }
        case wmf::kExtTextOut: {
            // Y, X, StringLength, fwOpts, and the box (left, top, right, bottom) when the
            // options ask for one.
            RecordFootprint footprint = Make(Kind::Text);
            footprint.characters = f.U16(kWmfParameters + 4);
            if (f.U16(kWmfParameters + 6) & kEtoOpaque) {
                footprint.points = Corners(Word(f, 4), Word(f, 5), Word(f, 6), Word(f, 7));
            }
            return footprint;
        }
        default:
            return std::nullopt;
    }
}

// Bitmaps drawn, and patterns decoded for brushes.
std::optional<RecordFootprint> WmfBitmapDrawing(FileFields& f, std::uint16_t function) {
    switch (function) {
        case wmf::kPatBlt: {
            // The raster operation (two WORDs), height, width, y, x.
            const double y = Word(f, 4), x = Word(f, 5);
            return Make(Kind::Bitmap, Corners(x, y, x + Word(f, 3), y + Word(f, 2)));
        }
        case wmf::kBitBlt:
        case wmf::kDibBitBlt:
            // Raster operation, YSrc, XSrc, then Height, Width, YDest, XDest.
            return WmfBlt(f, function, 4, 8);
        case wmf::kStretchBlt:
        case wmf::kDibStretchBlt:
            // Raster operation, SrcHeight, SrcWidth, YSrc, XSrc, then the box.
            return WmfBlt(f, function, 6, 10);
        case wmf::kStretchDib: {
            // Raster operation, ColorUsage, SrcHeight, SrcWidth, YSrc, XSrc, DestHeight,
            // DestWidth, yDst, xDst, the DIB.
            const double y = Word(f, 9), x = Word(f, 10);
            RecordFootprint footprint =
                Make(Kind::Bitmap, Corners(x, y, x + Word(f, 8), y + Word(f, 7)));
            const std::uint64_t dib = kWmfParameters + 2 * 11;
            footprint.decoded_pixels = DibPixels(f, dib, f.size() - std::min(dib, f.size()));
            return footprint;
        }
        case wmf::kSetDibToDev: {
            // ColorUsage, ScanCount, StartScan, yDib, xDib, Height, Width, yDest, xDest.
            const double y = Word(f, 7), x = Word(f, 8);
            RecordFootprint footprint =
                Make(Kind::Bitmap, Corners(x, y, x + Word(f, 6), y + Word(f, 5)));
            const std::uint64_t dib = kWmfParameters + 2 * 9;
            footprint.decoded_pixels = DibPixels(f, dib, f.size() - std::min(dib, f.size()));
            return footprint;
        }
        case wmf::kDibCreatePatternBrush: {
            // Style, ColorUsage, then the DIB.
            RecordFootprint footprint = Make(Kind::Nothing);
            const std::uint64_t dib = kWmfParameters + 4;
            footprint.decoded_pixels = DibPixels(f, dib, f.size() - std::min(dib, f.size()));
            return footprint;
        }
        case wmf::kCreatePatternBrush: {
            RecordFootprint footprint = Make(Kind::Nothing);
            footprint.decoded_pixels = Bitmap16Pixels(f, kWmfParameters);
            return footprint;
        }
        default:
            return std::nullopt;
    }
}

// What a WMF record draws; records that draw nothing have no footprint.
RecordFootprint WmfDrawing(FileFields& f, std::uint16_t function) {
    if (auto footprint = WmfShapeDrawing(f, function)) return *footprint;
    if (auto footprint = WmfPolyDrawing(f, function)) return *footprint;
    if (auto footprint = WmfTextDrawing(f, function)) return *footprint;
    if (auto footprint = WmfBitmapDrawing(f, function)) return *footprint;
    return Make(Kind::Nothing);
}

}  // namespace

RecordFootprint EmfRecordFootprint(std::string_view record) {
    FileFields f(record);
    const std::uint32_t type = f.U32(0);
    switch (type) {
        case emr::kBeginPath:
            return Make(Kind::BeginPath);
        case emr::kEndPath:
            return Make(Kind::EndPath);
        case emr::kAbortPath:
            return Make(Kind::AbortPath);
        case emr::kFillPath:
        case emr::kStrokeAndFillPath:
            return Make(Kind::FillPath);
        case emr::kStrokePath:
            return Make(Kind::StrokePath);
        case emr::kOffsetClipRgn:
        case emr::kSetMetaRgn:
        case emr::kExcludeClipRect:
        case emr::kIntersectClipRect:
        case emr::kRestoreDc:
        case emr::kSelectClipPath:
        case emr::kExtSelectClipRgn:
            return Make(Kind::ClipChange);
        default:
            break;
    }
    RecordFootprint footprint = EmfDrawing(f, type);
    // A drawing record too short for its fields is paid as if it drew everywhere.
    if (!f.complete() && footprint.kind != Kind::Nothing) return Make(Kind::Everything);
    return footprint;
}

RecordFootprint WmfRecordFootprint(std::string_view record) {
    FileFields f(record);
    const std::uint16_t function = f.U16(4);
    switch (function) {
        case wmf::kRestoreDc:
        case wmf::kOffsetClipRgn:
        case wmf::kExcludeClipRect:
        case wmf::kIntersectClipRect:
        case wmf::kSelectClipRegion:
            return Make(Kind::ClipChange);
        default:
            break;
    }
    RecordFootprint footprint = WmfDrawing(f, function);
    if (!f.complete() && footprint.kind != Kind::Nothing) return Make(Kind::Everything);
    return footprint;
}

}  // namespace quom
