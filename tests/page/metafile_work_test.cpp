// What a metafile record draws, read from its bytes: the footprint a player that
// hands records to GDI pays for before each is drawn. A wrong offset would let a
// record draw far more than it is paid for, so each kind of record is read here from
// bytes written field by field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/page/metafile_work.h"

namespace {

using Kind = quom::RecordFootprint::Kind;

// Little-endian fields of one record.
struct Record {
    // Fields are appended in little-endian order, low byte first.
    std::string bytes;
    Record& U16(unsigned v) {
        bytes += static_cast<char>(v & 0xFF);
        bytes += static_cast<char>((v >> 8) & 0xFF);
        return *this;
    }
    // The low half goes first, so U32(0x00F00021) appends the bytes 21 00 F0 00.
    Record& U32(unsigned v) { return U16(v & 0xFFFF).U16(v >> 16); }
    // A negative value keeps its two's-complement low 16 bits, so I16(-3) appends FD FF.
    Record& I16(int v) { return U16(static_cast<unsigned>(v) & 0xFFFF); }
    Record& I32(int v) { return U32(static_cast<unsigned>(v)); }
    Record& Zeros(std::size_t n) {
        bytes.append(n, '\0');
        return *this;
    }
    // A BITMAPINFOHEADER of width x height (the rest of it zero).
    Record& Dib(int width, int height) { return U32(40).I32(width).I32(height).Zeros(28); }
};

// An EMF record: type, size, then the body.
std::string Emf(unsigned type, const Record& body) {
    // The size counts the 8 bytes of type and size plus the body, so an ellipse body of four I32
    // values (16 bytes) gives a size of 24.
    return Record().U32(type).U32(static_cast<unsigned>(8 + body.bytes.size())).bytes + body.bytes;
}

// A WMF record: size in WORDs, function, then the parameters.
std::string Wmf(unsigned function, const Record& parameters) {
    // Three words cover the 4-byte size and the 2-byte function; the parameters are added as whole
    // words. For example, a polyline with one U16 and four I16 has 10 bytes, so 5 words and a size
    // of 8.
    return Record()
               .U32(static_cast<unsigned>(3 + parameters.bytes.size() / 2))
               .U16(function)
               .bytes +
           parameters.bytes;
}

// The 16-byte bounds rectangle that opens many EMF bodies, left as zeros so that no expected point
// comes from it.
Record Bounds() {
    return Record().Zeros(16);
}

using Points = std::vector<quom::MetafilePoint>;

// Corners go clockwise from the top left: top-left, top-right, bottom-right, bottom-left.
Points Box(double left, double top, double right, double bottom) {
    return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

// Every field after kind has a default, so a case lists only as many as it needs; point_count is
// then taken from points.
struct Case {
    const char* what;
    std::string record;
    bool enhanced;
    Kind kind;
    Points points;  // compared when not empty, or when the kind draws along them
    bool from_current = false;
    std::int64_t point_count = -1;  // -1: the number of points
    std::int64_t characters = 0;
    std::int64_t decoded_pixels = 0;
    std::int64_t region_rects = 0;
};

std::vector<Case> Cases() {
    // After the bounds come 2 polygons holding 7 points in all, in counts of 3 and 4. The seven
    // points (i, -i) that follow are expected back as one list.
    Record two_polygons = Bounds().U32(2).U32(7).U32(3).U32(4);
    for (int i = 0; i < 7; ++i) two_polygons.I16(i).I16(-i);
    Points seven;
    for (int i = 0; i < 7; ++i) seven.push_back({double(i), double(-i)});
    // The DIB header starts at byte 80 of the record: 8 for type and size, 16 bounds, 8 for x and
    // y, 16 zeros, two U32, 16 zeros and the 8-byte 100 by 50 extent. The 40 that follows is the
    // header's size. The box is (5, 6) to (105, 56), and the pixels are 3000 × 2000 = 6000000,
    // with the negative height counted by its size.
    Record stretched = Bounds().I32(5).I32(6).Zeros(16).U32(80).U32(40).Zeros(16).I32(100).I32(50);
    stretched.Dib(3000, -2000);
    // This differs from plain_text only in the 2 in its last field and in the rectangle 1, 2, 30,
    // 40 that follows. With the 2 the footprint is that rectangle; with 0 it has no points. Both
    // claim 5 characters.
    Record text = Bounds().U32(1).Zeros(8).I32(0).I32(0).U32(5).U32(0).U32(2);
    text.I32(1).I32(2).I32(30).I32(40).U32(0);
    Record plain_text = Bounds().U32(1).Zeros(8).I32(0).I32(0).U32(5).U32(0).U32(0).Zeros(20);
    // The box is 10, 20 with a 30 by 40 extent, giving corners (10, 20) and (40, 60). The two zero
    // fields near the end give no source bitmap, so no decoded pixels are expected.
    Record blt = Bounds().I32(10).I32(20).I32(30).I32(40).U32(0x00F00021).Zeros(44).U32(0).U32(0);
    blt.Zeros(8);
    // The 7 after the counts is the number of rectangles the region holds, and 112 zero bytes are
    // 7 × 16 bytes of them. Its bounds -5, -6, 50, 60 become the box.
    Record region = Bounds().U32(48).U32(1).U32(32).U32(1).U32(7).U32(112);
    region.I32(-5).I32(-6).I32(50).I32(60).Zeros(112);
    // The header offset 32 is 8 bytes of type and size plus six U32 fields, and 40 is the header
    // size. A 512 by 512 DIB costs 262144 decoded pixels, although making a brush draws nothing.
    Record pattern = Record().U32(1).U32(0).U32(32).U32(40).U32(72).U32(0);
    pattern.Zeros(0).Dib(512, 512);
    // WMF parameters run in reverse, so the destination is x 8, y 7 with width 400 and height 300,
    // giving the box (8, 7) to (408, 307). The 1000 by 1000 DIB costs 1000000 pixels.
    Record wmf_stretch = Record().U32(0x00CC0020).I16(10).I16(20).I16(0).I16(0);
    wmf_stretch.I16(300).I16(400).I16(7).I16(8).Dib(1000, 1000);
    // This record has one extra zero word before the same geometry and carries no DIB. The same
    // box is expected, with no decoded pixels.
    Record wmf_stretch_alone = Record().U32(0x00F00021).I16(10).I16(20).I16(0).I16(0).I16(0);
    wmf_stretch_alone.I16(300).I16(400).I16(7).I16(8);
    return {
        {"EMF ellipse", Emf(42, Record().I32(10).I32(20).I32(110).I32(220)), true, Kind::Fill,
         Box(10, 20, 110, 220)},
        {"EMF rectangle cut short",
         Emf(43, Record().I32(10)),
         true,
         Kind::Everything,
         {},
         false,
         0},
        {"EMF 16-bit polyline",
         Emf(87, Bounds().U32(3).I16(1).I16(2).I16(-3).I16(4).I16(5).I16(-6)),
         true,
         Kind::Lines,
         {{1, 2}, {-3, 4}, {5, -6}}},
        {"EMF polyline from the current position",
         Emf(6, Bounds().U32(1).I32(70).I32(80)),
         true,
         Kind::Lines,
         {{70, 80}},
         true},
        {"EMF polygon claiming more points than it holds",
         Emf(3, Bounds().U32(1000000).Zeros(8)),
         true,
         Kind::Everything,
         {},
         false,
         0},
        {"EMF polypolygon of 3 and 4 points", Emf(91, two_polygons), true, Kind::Fill, seven},
        {"EMF arc: the way round its box",
         Emf(45, Record().I32(0).I32(0).I32(8).I32(6).Zeros(16)),
         true,
         Kind::Lines,
         {{0, 0}, {8, 0}, {8, 6}, {0, 6}, {0, 0}},
         false,
         4},
        {"EMF line to", Emf(54, Record().I32(-1).I32(9)), true, Kind::Lines, {{-1, 9}}, true},
        {"EMF opaque text", Emf(84, text), true, Kind::Text, Box(1, 2, 30, 40), false, 0, 5},
        {"EMF text", Emf(84, plain_text), true, Kind::Text, {}, false, 0, 5},
        {"EMF stretched DIB: its box and the pixels its header claims", Emf(81, stretched), true,
         Kind::Bitmap, Box(5, 6, 105, 56), false, 4, 0, 6000000},
        {"EMF pattern fill without a source bitmap", Emf(76, blt), true, Kind::Bitmap,
         Box(10, 20, 40, 60)},
        {"EMF region of 7 pieces", Emf(71, region), true, Kind::Region, Box(-5, -6, 50, 60), false,
         4, 0, 0, 7},
        {"EMF pattern brush decoded when made",
         Emf(94, pattern),
         true,
         Kind::Nothing,
         {},
         false,
         0,
         0,
         262144},
        {"EMF flood fill", Emf(53, Record().Zeros(16)), true, Kind::Everything, {}, false, 0},
        {"EMF window extent",
         Emf(9, Record().I32(100).I32(100)),
         true,
         Kind::Nothing,
         {},
         false,
         0},
        {"EMF begin path", Emf(59, Record()), true, Kind::BeginPath, {}, false, 0},
        {"EMF stroke and fill path", Emf(63, Bounds()), true, Kind::FillPath, {}, false, 0},
        {"EMF stroke path", Emf(64, Bounds()), true, Kind::StrokePath, {}, false, 0},
        {"EMF excluded clip box",
         Emf(29, Record().Zeros(16)),
         true,
         Kind::ClipChange,
         {},
         false,
         0},
        // WMF coordinates come in reverse order: bottom, right, top, left.
        {"WMF ellipse", Wmf(0x0418, Record().I16(220).I16(110).I16(20).I16(10)), false, Kind::Fill,
         Box(10, 20, 110, 220)},
        {"WMF polyline",
         Wmf(0x0325, Record().U16(2).I16(1).I16(2).I16(3).I16(-4)),
         false,
         Kind::Lines,
         {{1, 2}, {3, -4}}},
        {"WMF polygon claiming more points than it holds",
         Wmf(0x0324, Record().U16(30000).I16(1).I16(2)),
         false,
         Kind::Everything,
         {},
         false,
         0},
        {"WMF line to", Wmf(0x0213, Record().I16(9).I16(-1)), false, Kind::Lines, {{-1, 9}}, true},
        {"WMF text",
         Wmf(0x0521, Record().U16(11).Zeros(12).I16(0).I16(0)),
         false,
         Kind::Text,
         {},
         false,
         0,
         11},
        {"WMF opaque text",
         Wmf(0x0A32, Record().I16(0).I16(0).U16(3).U16(2).I16(1).I16(2).I16(30).I16(40).Zeros(4)),
         false, Kind::Text, Box(1, 2, 30, 40), false, 0, 3},
        {"WMF stretched DIB", Wmf(0x0B41, wmf_stretch), false, Kind::Bitmap, Box(8, 7, 408, 307),
         false, 4, 0, 1000000},
        {"WMF stretched pattern, no bitmap", Wmf(0x0B41, wmf_stretch_alone), false, Kind::Bitmap,
         Box(8, 7, 408, 307)},
        {"WMF flood fill", Wmf(0x0419, Record().Zeros(8)), false, Kind::Everything, {}, false, 0},
        {"WMF intersected clip box",
         Wmf(0x0416, Record().Zeros(8)),
         false,
         Kind::ClipChange,
         {},
         false,
         0},
        {"WMF window extent",
         Wmf(0x020C, Record().I16(100).I16(100)),
         false,
         Kind::Nothing,
         {},
         false,
         0},
    };
}

// Each case's bytes go to the EMF or the WMF reader, as enhanced says, and every field of the
// result is compared.
TEST(MetafileWork, WhatEachRecordDraws) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        const quom::RecordFootprint got =
            c.enhanced ? quom::EmfRecordFootprint(c.record) : quom::WmfRecordFootprint(c.record);
        // Both kinds are compared as ints so that a mismatch prints as a number.
        EXPECT_EQ(static_cast<int>(got.kind), static_cast<int>(c.kind));
        // The ASSERT ends the case before the loop could read past the end of a shorter list.
        ASSERT_EQ(got.points.size(), c.points.size());
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_EQ(got.points[i].x, c.points[i].x) << i;
            EXPECT_EQ(got.points[i].y, c.points[i].y) << i;
        }
        EXPECT_EQ(got.from_current_position, c.from_current);
        // A point_count of -1 means the number of listed points. The arc case lists 5 points but
        // expects a count of 4, and records cut short list none and expect 0.
        const std::int64_t point_count =
            c.point_count < 0 ? static_cast<std::int64_t>(c.points.size()) : c.point_count;
        EXPECT_EQ(got.point_count, point_count);
        EXPECT_EQ(got.characters, c.characters);
        EXPECT_EQ(got.decoded_pixels, c.decoded_pixels);
        EXPECT_EQ(got.region_rects, c.region_rects);
    }
}

// The budget's two limits: records, and pixels.
TEST(MetafileWork, BudgetEndsAtEitherLimit) {
    // NextRecord accepts exactly kMaxMetafileRecords records and refuses the next.
    quom::MetafileBudget records;
    for (int i = 0; i < quom::kMaxMetafileRecords; ++i) ASSERT_TRUE(records.NextRecord()) << i;
    EXPECT_FALSE(records.NextRecord());

    quom::MetafileBudget pixels;
    // A negative spend is accepted but, as the next line shows, does not raise the limit: the full
    // kMaxMetafilePixels still fits, and one more pixel does not.
    EXPECT_TRUE(pixels.Spend(-1e9));  // nothing
    EXPECT_TRUE(pixels.Spend(static_cast<double>(quom::kMaxMetafilePixels)));
    // Spending exactly the limit still allows another record; the first pixel over the limit ends
    // the budget, and NextRecord refuses from then on.
    EXPECT_TRUE(pixels.NextRecord());
    EXPECT_FALSE(pixels.Spend(1));
    EXPECT_FALSE(pixels.NextRecord());
}

}  // namespace
