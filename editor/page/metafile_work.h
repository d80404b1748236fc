// The work drawing one metafile may cost, for every drawing of a page's pictures: the
// Linux player's own metafile player and GDI's playback in the Windows programs. A
// metafile is a program of drawing calls: a few megabytes of records can ask for
// minutes of drawing (250,000 ellipses the size of the page). Each record is paid from
// a budget of records and of pixels touched (the clipped box of each filled shape, the
// length times the width of each line, more for points, characters and pieces of
// regions, which cost more than their area says); past either, the rest of the
// metafile is left out and what was drawn is shown. Clip art stays far below both.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace quom {

inline constexpr int kMaxMetafileRecords = 250000;
inline constexpr std::int64_t kMaxMetafilePixels = std::int64_t{1} << 29;
inline constexpr double kMetafilePointCost = 16;
inline constexpr double kMetafileCharacterCost = 256;
inline constexpr double kMetafileRegionRectCost = 16;

class MetafileBudget {
  public:
    // Counts a record; false once the metafile has cost all it may.
    bool NextRecord() { return ++records_ <= kMaxMetafileRecords && !spent(); }
    // Pays pixels (negative counts as none); false once the budget is spent.
    bool Spend(double pixels);
    bool spent() const { return pixels_ > kMaxMetafilePixels; }

  private:
    int records_ = 0;
    std::int64_t pixels_ = 0;
};

struct MetafilePoint {
    double x = 0;
    double y = 0;
};

// What one record draws, read from its bytes alone: for a player that hands each
// record to another engine to draw (GDI's playback) and pays for it before. Points are
// in the record's logical units; the player maps them with the transform in force.
struct RecordFootprint {
    enum class Kind {
        Nothing,     // changes the state, makes, selects or deletes objects
        Fill,        // fills and outlines the box around points
        Lines,       // lines through points, in order
        Text,        // characters; points hold the box it paints first, if any
        Bitmap,      // bitmaps stretched over the box around points
        Region,      // a region of region_rects pieces over the box around points
        Everything,  // may touch the whole picture (a flood fill, a region by handle,
                     // a drawing record too short for what it says it holds)
        BeginPath,   // drawing records build a path from here, drawing nothing
        EndPath,
        AbortPath,
        FillPath,    // fills (and may outline) the path
        StrokePath,  // outlines the path
        ClipChange,  // changes the clip region
    };
    Kind kind = Kind::Nothing;
    std::vector<MetafilePoint> points;
    bool from_current_position = false;  // Lines: the first line starts there
    std::int64_t point_count = 0;        // the points the record holds
    std::int64_t characters = 0;
    std::int64_t decoded_pixels = 0;  // of the bitmaps it decodes, by their headers
    std::int64_t region_rects = 0;
};

// record is one whole record: an EMF record from its type on, a WMF record from its
// size on.
RecordFootprint EmfRecordFootprint(std::string_view record);
RecordFootprint WmfRecordFootprint(std::string_view record);

}  // namespace quom
