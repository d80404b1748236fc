// Corrupt and truncated Deflate streams: each must end, with a short or wrong output.
#include <gtest/gtest.h>
#include <zlib.h>

#include <map>

#include "selfextract/SFXmisc.h"
#include "tests/selfextract/deflate_streams.h"
#include "tests/selfextract/entry_harness.h"

namespace tovo_test {
namespace {

// Every case runs through both symbol loops, as in InflateTest.
class InflateCorruptTest : public ::testing::TestWithParam<SymbolLoop> {
  protected:
    // RunEntry needs the CRC table, so it is built once for the whole suite.
    static void SetUpTestSuite() { ASSERT_TRUE(BuildCrcTable()); }
    void SetUp() override { UseSymbolLoop(GetParam()); }
    // Restores the default loop for whatever runs next.
    void TearDown() override { UseSymbolLoop(SymbolLoop::Plain); }
};

// Canonical Huffman codes for code lengths (RFC 1951, 3.2.2).
std::vector<std::uint32_t> CanonicalCodes(const std::vector<unsigned>& lens) {
    unsigned count[16] = {}, next[16] = {};
    for (unsigned len : lens) ++count[len];
    // Length 0 marks an unused symbol, which must not take any code space.
    count[0] = 0;
    for (unsigned bits = 1, code = 0; bits < 16; ++bits) {
        // Computes the first code of each length. With precode lengths 18:1, 0:2 and 1:2, this
        // gives next[1] = 0 and next[2] = 2, so 18 gets 0, 0 gets 10 and 1 gets 11.
        code = (code + count[bits - 1]) << 1;
        next[bits] = code;
    }
    std::vector<std::uint32_t> codes(lens.size());
    for (std::size_t s = 0; s < lens.size(); ++s)
        if (lens[s] != 0) codes[s] = next[lens[s]]++;
    return codes;
}

// A dynamic block header: counts, the precode lengths (symbol -> length), then the
// code length sequence as (precode symbol, extra bits value) pairs.
struct DynamicHeader {
    // This is the HLIT value plus 257, and 257 is the smallest count the field can express.
    unsigned litlenCodes = 257;
    unsigned distCodes = 1;
    std::map<unsigned, unsigned> precode;
    // For repeat symbols 16, 17 and 18, the second value holds their extra bits; other symbols
    // ignore it.
    std::vector<std::pair<unsigned, unsigned>> lengths;
};

void WriteDynamicHeader(BitWriter& w, const DynamicHeader& h) {
    static const unsigned kOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                        11, 4,  12, 3, 13, 2, 14, 1, 15};
    std::vector<unsigned> precodeLens(19, 0);
    for (auto [sym, len] : h.precode) precodeLens[sym] = len;
    // Trailing zero lengths in transmission order are left out, down to the minimum of 4. For the
    // two-symbol header, 18 lengths are sent, because symbol 15 comes last and is unused.
    unsigned sent = 19;
    while (sent > 4 && precodeLens[kOrder[sent - 1]] == 0) --sent;
    // Writes BFINAL 1 and BTYPE 2 (dynamic).
    w.Bits(1, 1).Bits(2, 2);
    // Writes HLIT, HDIST and HCLEN, each stored less its bias.
    w.Bits(h.litlenCodes - 257, 5).Bits(h.distCodes - 1, 5).Bits(sent - 4, 4);
    for (unsigned i = 0; i < sent; ++i) w.Bits(precodeLens[kOrder[i]], 3);
    const std::vector<std::uint32_t> codes = CanonicalCodes(precodeLens);
    for (auto [sym, extra] : h.lengths) {
        w.Code(codes[sym], precodeLens[sym]);
        // Extra bits: 2 for symbol 16, 3 for 17 and 7 for 18.
        if (sym == 16) w.Bits(extra, 2);
        if (sym == 17) w.Bits(extra, 3);
        if (sym == 18) w.Bits(extra, 7);
    }
}

// Literal/length code: 'A' and end of block, one bit each; no distance code.
DynamicHeader TwoSymbolHeader() {
    DynamicHeader h;
    h.precode = {{0, 2}, {1, 2}, {18, 1}};
    // Symbol 18 with extra e means e + 11 zeros. This gives 65 zeros for symbols 0..64, length 1
    // for 'A', 138 + 52 zeros for 66..255, length 1 for end of block, and 0 for the single
    // distance code: 258 lengths, matching the counts.
    h.lengths = {{18, 65 - 11}, {1, 0}, {18, 138 - 11}, {18, 52 - 11}, {1, 0}, {0, 0}};
    return h;
}

TEST_P(InflateCorruptTest, WellFormedDynamicHeaderDecodes) {
    // The control for the cases below: the same writer with a sound header.
    BitWriter w;
    WriteDynamicHeader(w, TwoSymbolHeader());
    // Canonical order gives 'A' code 0 and end of block code 1, so this writes three A's and then
    // end of block.
    w.Code(0, 1).Code(0, 1).Code(0, 1).Code(1, 1);
    EntryRun run = RunEntry(Method::Deflated, w.Finish());
    EXPECT_EQ(std::string(run.output.begin(), run.output.end()), "AAA");
}

TEST_P(InflateCorruptTest, MalformedBlocksWriteNothing) {
    struct Case {
        const char* name;
        Bytes stream;
    };
    std::vector<Case> cases;
    auto dynamic = [&](const char* name, const DynamicHeader& h) {
        BitWriter w;
        WriteDynamicHeader(w, h);
        w.Code(0, 1).Code(1, 1).Bits(0, 16);  // some symbols, in case it got this far
        cases.push_back({name, w.Finish()});
    };

    // Block type 3 is reserved.
    cases.push_back({"block type 3", BitWriter().Bits(1, 1).Bits(3, 2).Bits(0, 16).Finish()});
    // The complement of LEN 5 is 0xFFFA, not 0xFFFB.
    cases.push_back({"NLEN not the complement of LEN", BitWriter()
                                                           .Bits(1, 1)
                                                           .Bits(0, 2)
                                                           .AlignToByte()
                                                           .Bits(5, 16)
                                                           .Bits(0xFFFB, 16)
                                                           .Bits(0x41414141, 32)
                                                           .Bits(0x41, 8)
                                                           .Finish()});
    // LEN 10 has a correct NLEN, but only four data bytes follow before the file ends.
    cases.push_back({"stored block longer than the data", BitWriter()
                                                              .Bits(1, 1)
                                                              .Bits(0, 2)
                                                              .AlignToByte()
                                                              .Bits(10, 16)
                                                              .Bits(0xFFF5, 16)
                                                              .Bits(0x41414141, 32)
                                                              .Finish()});
    // 286 fits the fixed code's last range but is not a valid symbol.
    cases.push_back({"fixed literal/length symbol 286",
                     BitWriter().Bits(1, 1).Bits(1, 2).FixedLitlen('a').FixedLitlen(286).Finish()});
    cases.push_back({"fixed distance code 30", BitWriter()
                                                   .Bits(1, 1)
                                                   .Bits(1, 2)
                                                   .FixedLitlen('a')
                                                   .FixedLitlen(257)
                                                   .FixedDist(30)
                                                   .Finish()});
    // BFINAL is 0 and the stream then ends, so the next block header is missing; even the 'a'
    // decoded before it must not be written.
    cases.push_back({"final block missing",
                     BitWriter().Bits(0, 1).Bits(1, 2).FixedLitlen('a').FixedLitlen(256).Finish()});

    DynamicHeader h = TwoSymbolHeader();
    // The 5-bit field carries 30, one more than the largest allowed value.
    h.litlenCodes = 287;
    dynamic("HLIT announces 287 codes", h);
    h = TwoSymbolHeader();
    // An HDIST field of 30 asks for 31 distance codes, one over the limit of 30.
    h.distCodes = 31;
    dynamic("HDIST announces 31 codes", h);

    h = TwoSymbolHeader();
    // Three 1-bit codes need more than the whole code space.
    h.precode = {{0, 1}, {1, 1}, {18, 1}};
    dynamic("over-full precode", h);
    h = TwoSymbolHeader();
    // A single 1-bit code leaves half the code space unused.
    h.precode = {{1, 1}};
    h.lengths = {{1, 0}};
    dynamic("incomplete precode", h);

    h = DynamicHeader();
    h.precode = {{1, 1}, {18, 1}};
    h.lengths = {{18, 127}, {18, 127}};  // 276 lengths where 258 were announced
    dynamic("repeat past the announced count", h);
    h = DynamicHeader();
    h.precode = {{1, 1}, {18, 1}};
    h.lengths = {{18, 127}, {18, 119}};  // 268 where 258 were announced
    dynamic("repeat past the count by ten", h);
    h = DynamicHeader();
    h.precode = {{16, 1}, {1, 1}};
    // Symbol 16 repeats the previous length, and no length has been sent yet.
    h.lengths = {{16, 0}};
    dynamic("repeat with nothing to repeat", h);

    h = DynamicHeader();
    h.precode = {{1, 1}, {18, 1}};
    // Symbols 0, 1 and 256 all get 1-bit codes (2 + 138 + 116 + 1 literal/length lengths),
    // followed by one distance length.
    h.lengths = {{1, 0}, {1, 0}, {18, 127}, {18, 105}, {1, 0}, {1, 0}};
    dynamic("over-full literal/length code", h);
    h = DynamicHeader();
    h.precode = {{0, 2}, {2, 2}, {18, 1}};
    // Only symbols 0 and 256 get codes, and two 2-bit codes fill only half the space.
    h.lengths = {{2, 0}, {18, 127}, {18, 106}, {2, 0}, {0, 0}};
    dynamic("incomplete literal/length code", h);
    h = DynamicHeader();
    h.precode = {{0, 2}, {1, 2}, {18, 1}};
    // Symbols 0 and 1 complete the code with 1-bit codes, and the zeros run through symbol 256.
    h.lengths = {{1, 0}, {1, 0}, {18, 127}, {18, 106}, {0, 0}};
    dynamic("no end-of-block code", h);
    h = TwoSymbolHeader();
    h.distCodes = 3;
    // The literal/length part is the same as TwoSymbolHeader's; all three distance lengths are 1.
    h.lengths = {{18, 54}, {1, 0}, {18, 127}, {18, 41}, {1, 0}, {1, 0}, {1, 0}, {1, 0}};
    dynamic("over-full distance code", h);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EntryRun run = RunEntry(Method::Deflated, c.stream);
        // Each stream must write nothing and stay out of the filler that RunEntry appends.
        EXPECT_TRUE(run.output.empty());
        EXPECT_LE(run.bytesRead, c.stream.size());
    }
}

TEST_P(InflateCorruptTest, TruncationAtEveryByteEndsShort) {
    const Bytes text = TextLike(1500, 12);
    // Covers stored blocks, fixed codes and dynamic codes from zlib, plus libdeflate's strongest
    // level.
    const Bytes streams[] = {
        ZlibDeflate(text, 0, Z_DEFAULT_STRATEGY),
        ZlibDeflate(text, 6, Z_FIXED),
        ZlibDeflate(text, 9, Z_DEFAULT_STRATEGY),
        LibdeflateDeflate(text, 12),
    };
    const std::uint32_t crc = ZlibCrc(text);
    for (const Bytes& stream : streams) {
        for (std::size_t cut = 0; cut < stream.size(); ++cut) {
            SCOPED_TRACE(testing::Message() << "cut at " << cut << " of " << stream.size());
            // Once as a short file, once as a short Remaining inside the whole file.
            EntryRun shortFile =
                RunEntry(Method::Deflated, Bytes(stream.begin(), stream.begin() + cut));
            // A cut stream may still decode a prefix, but never the whole text with the matching
            // CRC.
            EXPECT_TRUE(shortFile.output.size() < text.size() || shortFile.crc != crc);
            EntryOptions options;
            options.remaining = static_cast<std::int32_t>(cut);
            EntryRun shortEntry = RunEntry(Method::Deflated, stream, options);
            EXPECT_TRUE(shortEntry.output.size() < text.size() || shortEntry.crc != crc);
            // With Remaining cut short, exactly cut bytes are consumed and none of the rest of the
            // file.
            EXPECT_EQ(shortEntry.bytesRead, cut);
        }
    }
}

TEST_P(InflateCorruptTest, OutputStopsAtTheDeclaredSize) {
    // Regression: 1 MB of data that declared 10 bytes wrote about 1 GiB before its CRC
    // failed. The decoder now writes nothing that would pass the declared size and
    // stops reading there.
    const Bytes bomb = ZlibDeflate(Bytes(64 << 20, 0), 1, Z_DEFAULT_STRATEGY);
    struct Case {
        const char* label;
        Method method;
        Bytes data;
        std::uint32_t declared;
    };
    const Case cases[] = {
        {"deflated, claims 10 bytes", Method::Deflated, bomb, 10},
        {"deflated, claims one piece", Method::Deflated, bomb, 32768},
        {"stored, claims less than it holds", Method::Stored, Bytes(1 << 20, 7), 50000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EntryOptions options;
        options.size = c.declared;
        const EntryRun run = RunEntry(c.method, c.data, options);
        // tooLong reports that the output would have passed EntrySize.
        EXPECT_TRUE(run.tooLong);
        EXPECT_LE(run.output.size(), c.declared);
        // At most two reads of 32 KiB.
        EXPECT_LE(run.bytesRead, 65536u);
        ASSERT_GT(c.data.size(), 4 * 65536u);
    }
    // The declared size itself passes.
    EntryOptions exact;
    // 1 MiB is declared and exactly 1 MiB is produced.
    exact.size = 1 << 20;
    const EntryRun run =
        RunEntry(Method::Deflated, ZlibDeflate(Bytes(1 << 20, 0), 9, Z_DEFAULT_STRATEGY), exact);
    EXPECT_FALSE(run.tooLong);
    EXPECT_EQ(run.output.size(), 1u << 20);
}

TEST_P(InflateCorruptTest, FlippedBitsEndWithoutReadingPastTheEntry) {
    // Not a proof, but a cheap sweep: every single-bit change of a small stream.
    const Bytes text = TextLike(1200, 13);
    const Bytes stream = ZlibDeflate(text, 9, Z_DEFAULT_STRATEGY);
    for (std::size_t bit = 0; bit < stream.size() * 8; ++bit) {
        Bytes changed = stream;
        // Bit 13, for example, flips byte 1 with mask 0x20.
        changed[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
        EntryRun run = RunEntry(Method::Deflated, changed);
        // Only the reading bound is checked, since a changed stream may decode to anything.
        EXPECT_LE(run.bytesRead, stream.size());
    }
}

// Runs every test once per symbol loop, named Plain and Narrow.
INSTANTIATE_TEST_SUITE_P(SymbolLoops, InflateCorruptTest, ::testing::ValuesIn(kSymbolLoops),
                         SymbolLoopName());

}  // namespace
}  // namespace tovo_test
