// The record numbers of the two metafile formats: iType of an enhanced metafile's
// records, rdFunction of a Windows metafile's. The page library's budget of a picture's
// work and the players that draw the records both name records by these.
#pragma once

#include <cstdint>

namespace quom {

// Enhanced metafile records: iType, nSize (bytes), then the parameters.
namespace emr {
// Each constant is matched against the iType that EmfRecordFootprint reads as the record's first
// 32-bit field. Numbers the shown switches do not name, such as kHeader, kEof, kSetMapMode or
// kSelectObject, fall through every EmfDrawing helper to a footprint of Kind::Nothing. The names
// ending in 16 choose 16-bit point pairs in EmfPoints, 4 bytes a point; the others choose 32-bit
// pairs, 8 bytes a point. The largest value here, kGradientFill at 118, stays below kLimit's 128.
inline constexpr std::uint32_t kHeader = 1, kPolyBezier = 2, kPolygon = 3, kPolyline = 4,
                               kPolyBezierTo = 5, kPolylineTo = 6, kPolyPolyline = 7,
                               kPolyPolygon = 8, kSetWindowExt = 9, kSetWindowOrg = 10,
                               kSetViewportExt = 11, kSetViewportOrg = 12, kEof = 14,
                               kSetPixelV = 15, kSetMapMode = 17, kSetBkMode = 18,
                               kSetPolyFillMode = 19, kSetTextAlign = 22, kSetTextColor = 24,
                               kSetBkColor = 25, kOffsetClipRgn = 26, kMoveTo = 27,
                               kSetMetaRgn = 28, kExcludeClipRect = 29, kIntersectClipRect = 30,
                               kScaleViewportExt = 31, kScaleWindowExt = 32, kSaveDc = 33,
                               kRestoreDc = 34, kSetWorldTransform = 35, kModifyWorldTransform = 36,
                               kSelectObject = 37, kCreatePen = 38, kCreateBrush = 39,
                               kDeleteObject = 40, kAngleArc = 41, kEllipse = 42, kRectangle = 43,
                               kRoundRect = 44, kArc = 45, kChord = 46, kPie = 47,
                               kExtFloodFill = 53, kLineTo = 54, kArcTo = 55, kPolyDraw = 56,
                               kSetArcDirection = 57, kBeginPath = 59, kEndPath = 60,
                               kCloseFigure = 61, kFillPath = 62, kStrokeAndFillPath = 63,
                               kStrokePath = 64, kSelectClipPath = 67, kAbortPath = 68,
                               kFillRgn = 71, kFrameRgn = 72, kInvertRgn = 73, kPaintRgn = 74,
                               kExtSelectClipRgn = 75, kBitBlt = 76, kStretchBlt = 77,
                               kMaskBlt = 78, kPlgBlt = 79, kSetDiBitsToDevice = 80,
                               kStretchDiBits = 81, kExtCreateFontIndirectW = 82, kExtTextOutA = 83,
                               kExtTextOutW = 84, kPolyBezier16 = 85, kPolygon16 = 86,
                               kPolyline16 = 87, kPolyBezierTo16 = 88, kPolylineTo16 = 89,
                               kPolyPolyline16 = 90, kPolyPolygon16 = 91, kPolyDraw16 = 92,
                               kCreateMonoBrush = 93, kCreateDibPatternBrushPt = 94,
                               kExtCreatePen = 95, kPolyTextOutA = 96, kPolyTextOutW = 97,
                               kSmallTextOut = 108, kAlphaBlend = 114, kTransparentBlt = 116,
                               kGradientFill = 118;
// Every record number is below this.
inline constexpr std::uint32_t kLimit = 128;
}  // namespace emr

// Windows metafile records: rdSize (WORDs), rdFunction, then the parameters. The high
// byte of a bitmap record's function plus 3 is its size in WORDs when it holds no bitmap.
namespace wmf {
// Each constant is matched against the rdFunction that WmfRecordFootprint reads as a 16-bit field
// at byte 4, after the 32-bit rdSize. Worked size rule for kBitBlt, 0x0922: the high byte is 9,
// and 9 + 3 = 12 WORDs. WmfBlt treats a record whose rdSize is not 12 as holding a bitmap. For
// kDibStretchBlt, 0x0B41, the same rule gives 11 + 3 = 14. Values no shown switch names, such as
// kEof, kCreatePalette or kCreateFont, give Kind::Nothing.
inline constexpr std::uint16_t kEof = 0x0000, kSaveDc = 0x001E, kCreatePalette = 0x00F7,
                               kSetBkMode = 0x0102, kSetMapMode = 0x0103, kSetPolyFillMode = 0x0106,
                               kRestoreDc = 0x0127, kInvertRegion = 0x012A, kPaintRegion = 0x012B,
                               kSelectClipRegion = 0x012C, kSelectObject = 0x012D,
                               kSetTextAlign = 0x012E, kDibCreatePatternBrush = 0x0142,
                               kDeleteObject = 0x01F0, kCreatePatternBrush = 0x01F9,
                               kSetBkColor = 0x0201, kSetTextColor = 0x0209, kSetWindowOrg = 0x020B,
                               kSetWindowExt = 0x020C, kSetViewportOrg = 0x020D,
                               kSetViewportExt = 0x020E, kOffsetWindowOrg = 0x020F,
                               kOffsetViewportOrg = 0x0211, kLineTo = 0x0213, kMoveTo = 0x0214,
                               kOffsetClipRgn = 0x0220, kFillRegion = 0x0228, kCreatePen = 0x02FA,
                               kCreateFont = 0x02FB, kCreateBrush = 0x02FC, kPolygon = 0x0324,
                               kPolyline = 0x0325, kScaleWindowExt = 0x0410,
                               kScaleViewportExt = 0x0412, kExcludeClipRect = 0x0415,
                               kIntersectClipRect = 0x0416, kEllipse = 0x0418, kFloodFill = 0x0419,
                               kRectangle = 0x041B, kSetPixel = 0x041F, kFrameRegion = 0x0429,
                               kTextOut = 0x0521, kPolyPolygon = 0x0538, kExtFloodFill = 0x0548,
                               kRoundRect = 0x061C, kPatBlt = 0x061D, kCreateRegion = 0x06FF,
                               kArc = 0x0817, kPie = 0x081A, kChord = 0x0830, kBitBlt = 0x0922,
                               kDibBitBlt = 0x0940, kExtTextOut = 0x0A32, kStretchBlt = 0x0B23,
                               kDibStretchBlt = 0x0B41, kSetDibToDev = 0x0D33, kStretchDib = 0x0F43;
}  // namespace wmf

}  // namespace quom
