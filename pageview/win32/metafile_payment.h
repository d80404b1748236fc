// GDI's playback of a metafile paid record by record from the page library's budget
// (metafile_work.h), as the Linux player pays for its own drawing: before GDI plays a
// record, what it will draw is measured in the bitmap's pixels with the transform,
// pen, font and clip in force, and once the budget is spent the rest of the metafile is
// left out.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "editor/page/metafile_work.h"

namespace quom {

class MetafilePayment {
  public:
    // bitmap: the size of the bitmap the metafile is played into.
    explicit MetafilePayment(SIZE bitmap) : bitmap_(bitmap) {}

    // Before a record is played into dc: false when the metafile has cost all it may,
    // and this record and the rest are not to be played.
    bool BeforeRecord(HDC dc, const RecordFootprint& footprint);
    // After it was played: a changed clip region is paid by the pieces it has.
    bool AfterRecord(HDC dc, const RecordFootprint& footprint);

  private:
    struct Box {
        double left = 0, top = 0, right = 0, bottom = 0;
        bool empty = true;
        void Add(double x, double y);
    };

    double Area(Box box, double pen) const;
    double DrawingCost(HDC dc, const RecordFootprint& footprint);

    SIZE bitmap_;
    MetafileBudget budget_;
    // The path being built: what its records would have drawn.
    bool in_path_ = false;
    Box path_box_;
    double path_length_ = 0;
    // Pieces of the clip region, which every drawing call costs again.
    double clip_rects_ = 0;
};

}  // namespace quom
