// Raw Deflate (RFC 1951) decoder and stored copy for the entries of the archive.
//
// The decoder reads the entry through one input buffer that is refilled from
// ArchiveFile (decrypting as it goes) and writes into an output buffer that is at the
// same time the sliding window. When the buffer is full, its new output goes to
// OutputFile and into EntryCrc in one piece, its last 32 KiB (all a distance can reach)
// move to its front, and writing goes on behind them: large writes, and a move of 32 KiB
// for every 224 KiB of output. So every match reads from one straight run of memory,
// and a copy may write a few bytes past its end without touching the history. Everything the
// decoder needs is allocated once per entry (the Windows stub's build has it in one static
// object, TheDecoder); nothing is allocated per block or per symbol.
#include "selfextract/SFXinflt.h"

#include <bit>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "selfextract/SFXgbls.h"
#include "selfextract/SFXmisc.h"

// Functions built for size in a build for speed (GCC; other compilers build them as the
// rest).
#if defined(__GNUC__) && !defined(__clang__)
#define TOVO_BUILT_FOR_SIZE [[gnu::optimize("Os")]]
#else
#define TOVO_BUILT_FOR_SIZE
#endif
// 32-bit x86 builds without position-independent code (the Windows stub) have a symbol
// loop in assembly (DecodeSymbolsX86), which reaches the decoder at a fixed address.
#if defined(__i386__) && defined(__GNUC__) && !defined(__PIC__)
#define TOVO_INFLATE_X86_LOOP 1
#endif

#ifdef TOVO_INFLATE_NARROW_LOOP
bool InflateWithNarrowBits = false;
#endif

namespace {

// ---- Sizes -----------------------------------------------------------------------------

constexpr std::uint32_t kWindowSize = 32768;            // Deflate's largest distance
constexpr std::uint32_t kBufferSize = 8 * kWindowSize;  // output buffer, before its slack
constexpr std::uint32_t kInputSize = 32768;             // largest single read from the archive
constexpr std::uint32_t kMaxMatch = 258;                // longest length/distance copy
constexpr std::uint32_t kMaxCodeBits = 15;              // longest Huffman code of Deflate

// Code counts of a dynamic block header. HLIT can announce 288 and HDIST 32 codes, but
// symbols 286, 287 and distances 30, 31 never occur in valid data; headers that announce
// them are refused, which also bounds the table sizes below.
constexpr unsigned kMaxLitlenCodes = 286;
constexpr unsigned kMaxDistCodes = 30;
constexpr unsigned kPrecodeCodes = 19;
constexpr unsigned kEndOfBlockSymbol = 256;

// First-level table widths: codes resolve 11 (literal/length) and 8 (distance) bits at
// once, so that nearly every symbol of real data takes one look-up; longer codes
// continue in a second-level table. The fixed code (9 and 5 bits at most) uses the same
// widths, so the symbol loop works with constant masks.
constexpr unsigned kLitlenRootBits = 11;
constexpr unsigned kDistRootBits = 8;
constexpr unsigned kPrecodeRootBits = 7;  // precode lengths are at most 7: one level

// Largest tables the builder below can produce for any complete code with the root
// widths above, its second-level tables sized as zlib sizes them (zlib's "enough"
// program: "enough 288 11 15" gives 2342, "enough 32 8 15" gives 402; the codes here
// have fewer symbols, which needs no more). The builder checks every second-level table
// against these sizes as well, so a wrong figure could only refuse a valid stream, never
// write outside a table.
constexpr std::uint32_t kLitlenTableSize = 2342;
constexpr std::uint32_t kDistTableSize = 402;
constexpr std::uint32_t kPrecodeTableSize = 1u << kPrecodeRootBits;

// The match copy writes whole words and may run up to 7 bytes past the match (15 in the
// 32-bit assembly loop, which copies 16 bytes a step), or 40 bytes past its start; a
// symbol starts below kBufferSize, so the buffer needs this much room behind it.
constexpr std::uint32_t kWindowSlack = 272;
static_assert(kWindowSlack >= kMaxMatch - 1 + 15 && kWindowSlack >= 40 + 5);

// ---- Decode table entries ------------------------------------------------------------
//
// One 32-bit entry per table slot:
//   bits 0..7    bits to drop: the code's bits at this level plus its extra bits
//                (a second-level link: the root width)
//   bits 8..11   the code's bits at this level, where the extra bits start
//                (a second-level link: the second-level table's width)
//   bits 12..15  kind flags below
//   bits 16..31  literal byte, length or distance base, precode symbol, or the index of
//                the second-level table
// A length is base + extra, where extra = (bits & mask(drop)) >> codeBits, so one shift
// drops a code together with its extra bits.
// A drop is at most 15 + 13 bits, so the low six bits hold it: masked with 63 it is a
// shift count that x86 takes as it stands.
constexpr std::uint32_t kDropMask = 63;
constexpr std::uint32_t kInvalid = 1u << 12;
constexpr std::uint32_t kEndOfBlock = 1u << 13;
constexpr std::uint32_t kSubtable = 1u << 14;
constexpr std::uint32_t kLiteral = 1u << 15;

enum class CodeKind { Litlen, Dist, Precode };

// Decode result of one symbol before the code length is added.
std::uint32_t SymbolResult(CodeKind kind, unsigned sym) {
    if (kind == CodeKind::Precode) return sym << 16;
    if (kind == CodeKind::Dist) {
        // Distance codes 0..3 are 1..4; then two codes per extra bit (RFC 1951, 3.2.5).
        if (sym >= 30) return kInvalid;
        if (sym < 4) return (sym + 1) << 16;
        unsigned extra = (sym >> 1) - 1;
        return ((((2u + (sym & 1)) << extra) + 1) << 16) | extra;
    }
    if (sym < 256) return kLiteral | (sym << 16);
    if (sym == kEndOfBlockSymbol) return kEndOfBlock;
    // Length codes 257..264 are 3..10; then four codes per extra bit; 285 is 258.
    unsigned code = sym - 257;
    if (code > 28) return kInvalid;
    if (code == 28) return 258u << 16;
    if (code < 8) return (code + 3) << 16;
    unsigned extra = (code - 4) >> 2;
    return ((((4u + (code & 3)) << extra) + 3) << 16) | extra;
}

// Copies table[0, 2^from) behind itself until it fills table[0, 2^to).
[[gnu::noinline]] void DoubleTable(std::uint32_t* table, unsigned from, unsigned to) {
    for (; from < to; ++from) std::memcpy(table + (1u << from), table, 4u << from);
}

// Builds the decode table of the canonical Huffman code whose code lengths are
// lens[0..count). Refuses over-full codes and incomplete ones, except a code without
// any symbol and a code of a single one-bit symbol (a distance code may be either);
// their unused slots decode as kInvalid. Returns false when the table cannot be built.
// Built for size, as is FixedBlock: once per block, it takes a small part of the time
// even of an archive of small files, and the stub's fixed size has more use for the
// bytes. (Not [[gnu::cold]]: the loop behind it would count as cold too, and be built
// for size with it.)
TOVO_BUILT_FOR_SIZE bool BuildTable(std::uint32_t* table, std::uint32_t capacity, unsigned rootBits,
                                    const std::uint8_t* lens, unsigned count, CodeKind kind) {
    std::uint16_t lengthCount[kMaxCodeBits + 1] = {};
    for (unsigned s = 0; s < count; ++s) ++lengthCount[lens[s]];
    lengthCount[0] = 0;

    int unused = 1;  // code space left, in units of the current length
    unsigned maxLen = 0, codes = 0;
    for (unsigned len = 1; len <= kMaxCodeBits; ++len) {
        unused = unused * 2 - lengthCount[len];
        if (unused < 0) return false;  // over-full
        if (lengthCount[len] != 0) maxLen = len;
        codes += lengthCount[len];
    }
    if (unused > 0) {
        bool allowed =
            kind != CodeKind::Precode && (codes == 0 || (codes == 1 && lengthCount[1] == 1));
        if (!allowed) return false;
    }

    // Symbols in canonical order: by code length, then by symbol value.
    std::uint16_t offset[kMaxCodeBits + 2] = {};
    for (unsigned len = 1; len <= kMaxCodeBits; ++len)
        offset[len + 1] = offset[len] + lengthCount[len];
    std::uint16_t sorted[kMaxLitlenCodes + 2];
    for (unsigned s = 0; s < count; ++s)
        if (lens[s] != 0) sorted[offset[lens[s]]++] = static_cast<std::uint16_t>(s);

    // huff is the current code with its bits reversed: Deflate sends codes starting
    // from their most significant bit, and the bit buffer is read from its lowest bit.
    // The next code of the same or a greater length: add 1 from the top.
    std::uint32_t huff = 0;
    auto advance = [&huff](unsigned len) {
        std::uint32_t step = 1u << (len - 1);
        while (huff & step) step >>= 1;
        huff = step != 0 ? (huff & (step - 1)) + step : 0;
    };

    // The root table is filled a length at a time: the codes of length len take one
    // slot each among the first 2^len, which then stand for every code up to that
    // length (kInvalid where an incomplete code leaves a gap); copied behind themselves
    // they are the slots of the next length, up to the root's width. Longer codes
    // continue in second-level tables behind the root, once it is whole.
    table[0] = table[1] = kInvalid | 1;
    unsigned filled = 1;  // table[0, 2^filled) holds every code up to this length
    auto grow = [&](unsigned len) {
        if (filled < len) {
            DoubleTable(table, filled, len);
            filled = len;
        }
    };
    const std::uint32_t rootMask = (1u << rootBits) - 1;
    std::uint32_t next = rootMask + 1;  // first free slot behind the root table
    std::uint32_t subLow = ~0u, subBase = 0, subBits = 0;
    for (unsigned i = 0; i < codes; ++i) {
        const unsigned sym = sorted[i];
        const unsigned len = lens[sym];
        const std::uint32_t result = SymbolResult(kind, sym);
        if (len <= rootBits) {
            grow(len);
            table[huff] = result + (len << 8) + len;
        } else {
            grow(rootBits);
            if ((huff & rootMask) != subLow) {
                // A new second-level table, just wide enough for the codes that share
                // this root prefix (the remaining codes fill it completely).
                subBits = len - rootBits;
                int room = 1 << subBits;
                while (subBits + rootBits < maxLen) {
                    room -= lengthCount[subBits + rootBits];
                    if (room <= 0) break;
                    ++subBits;
                    room <<= 1;
                }
                if (next + (1u << subBits) > capacity) return false;
                subLow = huff & rootMask;
                subBase = next;
                next += 1u << subBits;
                table[subLow] = kSubtable | (subBase << 16) | (subBits << 8) | rootBits;
            }
            const unsigned drop = len - rootBits;
            const std::uint32_t entry = result + (drop << 8) + drop;
            for (std::uint32_t j = huff >> rootBits; j < (1u << subBits); j += 1u << drop)
                table[subBase + j] = entry;
        }
        --lengthCount[len];
        advance(len);
    }
    grow(rootBits);
    return true;
}

// ---- Decoder state -------------------------------------------------------------------
//
// Bit reader: bitBuffer holds bitCount valid bits, the next one in its lowest bit. The
// bits above them may hold copies of the bytes at `in` (the word-wise refill loads a
// whole word but only counts the bytes it took), which is harmless as the same bytes
// are ORed in at the same places when they are taken. Past the end of the entry's data
// the reader takes zero bytes from a pad behind the data, so `in` may pass inEnd there
// (only once the entry has no more data). Data that needs more than kMaxOverread of
// them is refused, and a decode that consumed any of them (more bytes past inEnd than
// the bit buffer still holds) is truncated data.
constexpr unsigned kMaxOverread = 8;
// The word-wise refill may run while `in` is up to kMaxOverread bytes past inEnd, and
// loads 8 bytes there; the 32-bit symbol loop refills twice more within a
// length/distance pair, taking up to 3 bytes each time.
constexpr unsigned kInputPad = kMaxOverread + 16;

enum class Stop { EndOfBlock, NeedInput, WindowFull, BadData };

struct Decoder {
    std::uint64_t bitBuffer;
    unsigned bitCount;
    const std::uint8_t* in;     // next input byte
    const std::uint8_t* inEnd;  // end of the bytes read so far
    std::uint32_t pos;          // next write position in the buffer
    std::uint32_t flushed;      // output before this is written; history may start at 0
    std::uint8_t input[kInputSize + kInputPad];
    std::uint8_t window[kBufferSize + kWindowSlack];
    std::uint32_t litlen[kLitlenTableSize];
    std::uint32_t dist[kDistTableSize];
    std::uint32_t precode[kPrecodeTableSize];
    std::uint8_t lens[kMaxLitlenCodes + kMaxDistCodes];
};

#ifdef TOVO_INFLATE_X86_LOOP
// The decoder of the assembly loop, at a fixed address, where the loop reaches its
// tables and window without a register. (Elsewhere the decoder is allocated: 64-bit
// code addresses it through a register in fewer bytes.)
Decoder TheDecoder;
#endif

std::uint64_t LoadLe64(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    return v;
}

void Store64(std::uint8_t* p, std::uint64_t v) {
    std::memcpy(p, &v, sizeof v);
}
// Through a register, so that the 8 bytes read may overlap the 8 written.
void Copy8(std::uint8_t* dst, const std::uint8_t* src) {
    std::uint64_t v;
    std::memcpy(&v, src, sizeof v);
    std::memcpy(dst, &v, sizeof v);
}

// Hands n bytes of output to OutputFile (or OutputMemory) and the CRC. False, with
// nothing written, when they would carry the entry past its declared size or the write
// fails.
bool PutOutput(const std::uint8_t* p, std::uint32_t n) {
    if (n > EntrySize - OutputWritten) {
        OutputTooLong = true;
        return false;
    }
    if (os::kJobThread && OutputMemory != nullptr) {
        std::memcpy(OutputMemory + OutputWritten, p, n);
    } else if (OutputFile != os::kNoFile && !os::WriteFile(OutputFile, p, n)) {
        WriteFailed = true;
        return false;
    }
    EntryCrc = CrcUpdate(p, n, EntryCrc);
    OutputWritten += n;
    return true;
}

// Reads up to want (<= Remaining) bytes of the entry's data, from memory when the walk
// holds them, else from ArchiveFile: the count read, 0 at the end, -1 on failure.
std::int32_t ReadInput(std::uint8_t* buffer, std::uint32_t want) {
    if (EntryData == nullptr) return os::ReadFile(ArchiveFile, buffer, want);
    std::memcpy(buffer, EntryData, want);
    EntryData += want;
    return static_cast<std::int32_t>(want);
}

// Takes up to want bytes of the entry's data (no more than Remaining) into buffer,
// decrypted, and lowers Remaining by them: the count, 0 when the data has ended or
// cannot be read (Remaining is then 0 or less).
std::uint32_t TakeData(std::uint8_t* buffer, std::uint32_t want) {
    if (Remaining <= 0) return 0;
    if (Remaining < want) want = static_cast<std::uint32_t>(Remaining);
    const std::int32_t got = ReadInput(buffer, want);
    if (got <= 0) {
        Remaining = 0;  // the archive ends early: the CRC will not match
        return 0;
    }
    if (EntryEncrypted) DecryptBuffer(buffer, static_cast<std::uint32_t>(got));
    Remaining -= got;
    return static_cast<std::uint32_t>(got);
}

void StartOutput() {
    OutputWritten = 0;
    OutputTooLong = WriteFailed = false;
}

// Moves the unread input to the front of the buffer and reads more behind it, at most
// Remaining bytes, then zeroes the pad behind it. Returns false when nothing could be
// read; Remaining is then 0. (`in` never passes inEnd while Remaining > 0.)
bool TopUp(Decoder& d) {
    if (Remaining <= 0) return false;
    const std::uint32_t left = static_cast<std::uint32_t>(d.inEnd - d.in);
    std::memmove(d.input, d.in, left);
    d.in = d.input;
    d.inEnd = d.input + left;
    const std::uint32_t got = TakeData(d.input + left, kInputSize - left);
    d.inEnd += got;
    std::memset(d.input + left + got, 0, kInputPad);
    return got > 0;
}

// Bytes taken from the zero pad.
std::uint32_t Overread(const Decoder& d) {
    return d.in > d.inEnd ? static_cast<std::uint32_t>(d.in - d.inEnd) : 0;
}

// Makes at least n (<= 57) bits valid, byte by byte. False on too much overread.
bool NeedBits(Decoder& d, unsigned n) {
    while (d.bitCount < n) {
        if (d.in >= d.inEnd && !TopUp(d) && Overread(d) >= kMaxOverread) return false;
        d.bitBuffer |= static_cast<std::uint64_t>(*d.in++) << d.bitCount;
        d.bitCount += 8;
    }
    return true;
}

std::uint32_t TakeBits(Decoder& d, unsigned n) {
    const std::uint32_t v = static_cast<std::uint32_t>(d.bitBuffer & ((1u << n) - 1));
    d.bitBuffer >>= n;
    d.bitCount -= n;
    return v;
}

bool Truncated(const Decoder& d) {
    return Overread(d) * 8 > d.bitCount;
}

// Writes the output not yet written once the buffer is used up (pos >= kBufferSize),
// up to kBufferSize, and moves the last 32 KiB before it, with whatever was written
// past it, to the front. So each piece but the last is a whole buffer less its history.
bool FlushWindow(Decoder& d) {
    if (Truncated(d) || !PutOutput(d.window + d.flushed, kBufferSize - d.flushed)) return false;
    constexpr std::uint32_t kKeep = kBufferSize - kWindowSize;
    static_assert(kWindowSize + kWindowSlack <= kKeep);  // the move does not overlap
    std::memcpy(d.window, d.window + kKeep, d.pos - kKeep);
    d.pos -= kKeep;
    d.flushed = kWindowSize;
    return true;
}

// ---- Huffman blocks ------------------------------------------------------------------

// Copies a match of len bytes from dist bytes back, where dist <= the write position.
// Overlapping copies repeat the pattern byte for byte, as Deflate requires.
inline void CopyMatch(std::uint8_t* dst, std::uint32_t dist, std::uint32_t len) {
    const std::uint8_t* src = dst - dist;
    std::uint8_t* const end = dst + len;
    if (dist >= 8) {
        // Each word read lies wholly before the word being written, so it already holds
        // its final bytes.
        // Most matches are shorter than 40 bytes: five words without a branch.
        Copy8(dst, src);
        Copy8(dst + 8, src + 8);
        Copy8(dst + 16, src + 16);
        Copy8(dst + 24, src + 24);
        Copy8(dst + 32, src + 32);
        if (len <= 40) return;
        dst += 40;
        src += 40;
        do {
            Copy8(dst, src);
            dst += 8;
            src += 8;
        } while (dst < end);
    } else if (dist == 1) {
        const std::uint64_t run = 0x0101010101010101ull * *src;
        do {
            Store64(dst, run);
            dst += 8;
        } while (dst < end);
    } else {
        // Periods 2..7: lay down the pattern up to a multiple of the period that is at
        // least 8 bytes long, a word at a time, each word right in its first dist bytes
        // (the next word starts there); from there whole words repeat it.
        static constexpr std::uint8_t kStride[8] = {0, 0, 8, 9, 8, 10, 12, 14};
        const std::uint32_t stride = kStride[dist];
        std::uint8_t* const seeded = dst + stride;
        do {
            Copy8(dst, dst - dist);
            dst += dist;
        } while (dst < seeded);
        for (; dst < end; dst += 8) Copy8(dst, dst - stride);
    }
}

// Where a symbol loop stops before a refill: while the entry has more data, where a
// refill could need bytes behind inEnd (a 32-bit loop's refills within a pair,
// pairRefills bytes, take up to 6 more without a stop); at its end, where reading on
// into the zero pad would take more than kMaxOverread bytes. (Compared as addresses:
// inEnd - 16 may lie before the buffer.)
std::uintptr_t InputLimit(const Decoder& d, unsigned pairRefills) {
    return reinterpret_cast<std::uintptr_t>(d.inEnd) - 8 - pairRefills +
           (Remaining > 0 ? 0 : 8 + pairRefills + kMaxOverread);
}

// The low bits of v that a table entry drops (its low byte, at most 28).
template <typename Bits>
[[gnu::always_inline]] inline Bits LowBits(Bits v, std::uint32_t entry) {
    return v & ((Bits(1) << (entry & kDropMask)) - 1);
}

// Decodes literal/length and distance symbols until the end of the block, until the
// output buffer is full, or until the input buffer runs low while the entry has more
// data.
// The hot state lives in locals here: the window stores could otherwise alias it. The
// bits are held in a machine word (Bits): 64 bits on 64-bit processors, 32 on 32-bit
// ones, which would otherwise shift register pairs.
template <typename Bits>
[[gnu::always_inline]] inline Stop DecodeSymbols(Decoder& d) {
    // The tables at their places in d: one register reaches them and the window.
    const std::uint32_t* const litlenTable = d.litlen;
    const std::uint32_t* const distTable = d.dist;
    // A refill makes at least kFresh bits valid: 56 of 64, 24 of 32. 56 hold a whole
    // length/distance pair (15 + 5 + 15 + 13 = 48 bits) or a run of literals; 24 hold
    // one literal, or a length (20 bits), or a distance whose code the first level
    // resolves (8 + 13 bits), or the rest of one that it does not (7 + 13 bits).
    constexpr bool kWide = sizeof(Bits) == 8;
    constexpr unsigned kWordBits = 8 * sizeof(Bits);
    constexpr unsigned kFresh = kWordBits - 8;
    static_assert(sizeof(Bits) == 8 || sizeof(Bits) == 4);
    // Entering with at most kWordBits - 1 bits: the 32-bit loop runs alone in its build,
    // and it and the block headers leave fewer than 32 bits in the buffer.
    Bits bits = static_cast<Bits>(d.bitBuffer);
    // Only the low byte of count is the bit count: a whole table entry is subtracted
    // from it, whose low byte is the bits to drop, and the borrow runs into the bits
    // above, which nothing reads.
    std::uint32_t count = d.bitCount;
    const std::uint8_t* in = d.in;
    // The output position as a pointer, so that the loop keeps one register for it.
    std::uint8_t* out = d.window + d.pos;
    const bool moreInput = Remaining > 0;
    const std::uintptr_t inLimit = InputLimit(d, kWide ? 0 : 8);
    std::uint8_t* const bufferEnd = d.window + kBufferSize;
    constexpr std::uint32_t litlenMask = (1u << kLitlenRootBits) - 1;
    constexpr std::uint32_t distMask = (1u << kDistRootBits) - 1;

    // The refill leaves the low bits as they are, so a table entry looked up before it
    // stays valid. Between symbols it stops where the input runs low; within a pair
    // (32-bit only) it may not, as the pair is half taken, and needs not: see inLimit.
#define TOVO_REFILL()                                                         \
    do {                                                                      \
        bits |= static_cast<Bits>(LoadLe64(in)) << (count & (kWordBits - 1)); \
        in += sizeof(Bits) - 1 - ((count >> 3) & (sizeof(Bits) - 1));         \
        count |= kFresh;                                                      \
    } while (false)
#define TOVO_REFILL_OR_STOP()                                   \
    do {                                                        \
        if (reinterpret_cast<std::uintptr_t>(in) > inLimit) {   \
            stop = moreInput ? Stop::NeedInput : Stop::BadData; \
            goto done;                                          \
        }                                                       \
        TOVO_REFILL();                                          \
    } while (false)

    // After a refill all bits of the buffer are stream bits (or zero pad), though count
    // says kFresh or a few more: the word load fills the buffer to its top. A look-up
    // may peek at those bits before the next refill, as long as the peeked bits lie
    // within the word.
    Stop stop;
    // The first-level entry of the next symbol, looked up while the buffer still held
    // the bits since the last refill.
    std::uint32_t entry;
    TOVO_REFILL_OR_STOP();
    entry = litlenTable[bits & litlenMask];
    for (;;) {
        if (entry & kSubtable) {
            bits >>= entry & kDropMask;
            count -= entry;
            entry = litlenTable[(entry >> 16) + (bits & ((1u << ((entry >> 8) & 0xF)) - 1))];
        }
        Bits saved = bits;
        bits >>= entry & kDropMask;
        count -= entry;
        if (entry & kLiteral) {
            *out++ = static_cast<std::uint8_t>(entry >> 16);
            // The look-up of the next symbol: 15 + 11 bits. With 64 bits, up to three
            // more literals that the first level resolves (11 bits each) and the look-up
            // after them: 15 + 3 * 11 + 11 = 59 bits, all of them in the buffer since
            // the refill.
            entry = litlenTable[bits & litlenMask];
            if constexpr (kWide) {
                auto take_literal = [&] {
                    if (!(entry & kLiteral)) return false;
                    bits >>= entry & kDropMask;
                    count -= entry;
                    *out++ = static_cast<std::uint8_t>(entry >> 16);
                    entry = litlenTable[bits & litlenMask];
                    return true;
                };
                take_literal() && take_literal() && take_literal();
            }
            if (__builtin_expect(out >= bufferEnd, 0)) {
                stop = Stop::WindowFull;
                break;
            }
            TOVO_REFILL_OR_STOP();
            continue;
        }
        if (__builtin_expect(entry & (kEndOfBlock | kInvalid), 0)) {
            stop = (entry & kEndOfBlock) ? Stop::EndOfBlock : Stop::BadData;
            break;
        }
        const std::uint32_t length =
            (entry >> 16) +
            static_cast<std::uint32_t>(LowBits(saved, entry) >> ((entry >> 8) & 0xF));

        if constexpr (!kWide) TOVO_REFILL();
        entry = distTable[bits & distMask];
        if (entry & kSubtable) {
            bits >>= entry & kDropMask;
            count -= entry;
            if constexpr (!kWide) TOVO_REFILL();
            entry = distTable[(entry >> 16) + (bits & ((1u << ((entry >> 8) & 0xF)) - 1))];
        }
        saved = bits;
        bits >>= entry & kDropMask;
        count -= entry;
        if (__builtin_expect(entry & kInvalid, 0)) {
            stop = Stop::BadData;
            break;
        }
        const std::uint32_t dist =
            (entry >> 16) +
            static_cast<std::uint32_t>(LowBits(saved, entry) >> ((entry >> 8) & 0xF));
        if (__builtin_expect(dist > static_cast<std::uint32_t>(out - d.window), 0)) {
            stop = Stop::BadData;  // reaches before the entry's first byte
            break;
        }
        // Look up the next symbol before the copy, so the two overlap: with 64 bits the
        // pair took at most 20 + 28 = 48 bits since the refill, and 48 + 11 <= 64; with
        // 32, the distance at most 21 since its refill, and 21 + 11 <= 32.
        entry = litlenTable[bits & litlenMask];
        CopyMatch(out, dist, length);
        out += length;
        if (__builtin_expect(out >= bufferEnd, 0)) {
            stop = Stop::WindowFull;
            break;
        }
        TOVO_REFILL_OR_STOP();
    }
#undef TOVO_REFILL_OR_STOP
#undef TOVO_REFILL
done:
    d.bitBuffer = bits;
    d.bitCount = count & 0xFF;
    d.in = in;
    d.pos = static_cast<std::uint32_t>(out - d.window);
    return stop;
}

#ifdef TOVO_INFLATE_X86_LOOP
// The symbol loop of 32-bit x86 builds (the Windows stub), in assembly: compiled, the
// loop needs more registers than the processor has, and the compiler keeps the bits,
// their count and the next table entry on the stack, storing and loading them for
// every literal. Here they stay in registers: edx the bits, ebx their count, esi the
// input, edi the output, eax the next table entry, ecx the shift counts, and ebp
// (borrowed, and given back at the end) for lengths, distances and copies. It takes the
// steps of DecodeSymbols<uint32_t> (the same refills, look-ups, checks and stops) and
// finds the tables and the window at their fixed addresses in TheDecoder.

// The loop's memory, at fixed addresses: ebp may be the frame's register, through which
// the compiler would otherwise address it.
std::uintptr_t X86InLimit;
std::uint32_t X86Length, X86End, X86KeptEbp;

// The loop's steps, as assembly text. The refill: the next word shifted above the
// bits held, `in` moved on by the whole bytes that made valid, 24 or more bits held.
#define TOVO_X86_REFILL       \
    "movl (%%esi), %%ebp\n\t" \
    "movl %%ebx, %%ecx\n\t"   \
    "shll %%cl, %%ebp\n\t"    \
    "orl %%ebp, %%edx\n\t"    \
    "shrl $3, %%ecx\n\t"      \
    "notl %%ecx\n\t"          \
    "andl $3, %%ecx\n\t"      \
    "addl %%ecx, %%esi\n\t"   \
    "orl %[fresh], %%ebx\n\t"
// The first-level entry of the next symbol into eax.
#define TOVO_X86_NEXT               \
    "movl %%edx, %%eax\n\t"         \
    "andl %[litlenMask], %%eax\n\t" \
    "movl %c[litlen](,%%eax,4), %%eax\n\t"
// Drops the bits of the entry in eax (ecx keeps a copy of the entry).
#define TOVO_X86_DROP       \
    "movl %%eax, %%ecx\n\t" \
    "shrl %%cl, %%edx\n\t"  \
    "subl %%eax, %%ebx\n\t"
// The entry of a second-level link in eax (its bits dropped) looked up in table.
#define TOVO_X86_SUBTABLE(table) \
    "movl %%eax, %%ecx\n\t"      \
    "shrl $8, %%ecx\n\t"         \
    "movl $1, %%ebp\n\t"         \
    "shll %%cl, %%ebp\n\t"       \
    "decl %%ebp\n\t"             \
    "andl %%edx, %%ebp\n\t"      \
    "shrl $16, %%eax\n\t"        \
    "addl %%ebp, %%eax\n\t"      \
    "movl %c[" table "](,%%eax,4), %%eax\n\t"
// A length or distance into ebp: the entry's base plus its extra bits, which follow
// the code's bits; both are dropped.
#define TOVO_X86_VALUE                    \
    "movl %%edx, %%ebp\n\t" TOVO_X86_DROP \
    "negl %%ecx\n\t"                      \
    "shll %%cl, %%ebp\n\t"                \
    "shrl %%cl, %%ebp\n\t"                \
    "movl %%eax, %%ecx\n\t"               \
    "shrl $8, %%ecx\n\t"                  \
    "shrl %%cl, %%ebp\n\t"                \
    "shrl $16, %%eax\n\t"                 \
    "addl %%eax, %%ebp\n\t"
// One word of a match: from ecx (minus the distance) behind edi, at offset.
#define TOVO_X86_COPY(offset)  \
    "movl " #offset            \
    "(%%edi,%%ecx), %%ebp\n\t" \
    "movl %%ebp, " #offset "(%%edi)\n\t"

[[gnu::noinline]] Stop DecodeSymbolsX86(Decoder& d) {
    std::uint32_t bits = static_cast<std::uint32_t>(d.bitBuffer);
    std::uint32_t count = d.bitCount;
    const std::uint8_t* in = d.in;
    std::uint8_t* out = d.window + d.pos;
    X86InLimit = InputLimit(d, 8);
    // The distance look-up takes the low byte of the bits; a refill makes 32 - 8 bits
    // sure, as in the C++ 32-bit loop.
    static_assert(kDistRootBits == 8);
    std::uint32_t stop, shift;
    // Stops: 0 end of block, 1 input runs low, 2 window full, 3 bad data.
    asm("movl %%ebp, %[keep]\n\t"
        "cmpl %[limit], %%esi\n\t"
        "ja 92f\n\t"
        TOVO_X86_REFILL TOVO_X86_NEXT
        // A symbol: its first-level entry in eax.
        "1:\n\t"
        "testl %[subtable], %%eax\n\t"
        "jnz 20f\n"
        "2:\n\t"
        "testl %[literal], %%eax\n\t"
        "jz 30f\n\t"
        // A literal: drop its bits, store it, look up the next symbol, refill.
        TOVO_X86_DROP
        "shrl $16, %%ecx\n\t"
        "movb %%cl, (%%edi)\n\t"
        "incl %%edi\n\t"
        TOVO_X86_NEXT
        // After a symbol, the next one looked up: stop when the output buffer is full
        // or the input runs low, else refill.
        "3:\n\t"
        "cmpl %[bufferEnd], %%edi\n\t"
        "jae 91f\n\t"
        "cmpl %[limit], %%esi\n\t"
        "ja 92f\n\t"
        TOVO_X86_REFILL
        "jmp 1b\n"
        // A second-level link: drop the root's bits, look up in the subtable.
        "20:\n\t"
        TOVO_X86_DROP TOVO_X86_SUBTABLE("litlen")
        "jmp 2b\n"
        // A length (or the end of the block, or an invalid code).
        "30:\n\t"
        "testl %[endOrInvalid], %%eax\n\t"
        "jnz 93f\n\t"
        TOVO_X86_VALUE
        "movl %%ebp, %[length]\n\t"
        TOVO_X86_REFILL
        // Its distance.
        "movzbl %%dl, %%eax\n\t"
        "movl %c[dist](,%%eax,4), %%eax\n\t"
        "testl %[subtable], %%eax\n\t"
        "jz 40f\n\t"
        TOVO_X86_DROP TOVO_X86_REFILL TOVO_X86_SUBTABLE("dist")
        "40:\n\t"
        "testl %[invalid], %%eax\n\t"
        "jnz 94f\n\t"
        TOVO_X86_VALUE
        // A distance that reaches before the entry's first byte is bad data.
        "movl %%edi, %%ecx\n\t"
        "subl %[window], %%ecx\n\t"
        "cmpl %%ecx, %%ebp\n\t"
        "ja 94f\n\t"
        // Look up the next symbol before the copy, so that the two overlap.
        TOVO_X86_NEXT
        // The copy: ecx minus the distance, end the output's end after it.
        "movl %%ebp, %%ecx\n\t"
        "negl %%ecx\n\t"
        "movl %[length], %%ebp\n\t"
        "addl %%edi, %%ebp\n\t"
        "movl %%ebp, %[end]\n\t"
        "cmpl $-4, %%ecx\n\t"
        "jg 50f\n\t"
        // Distances of 4 and more: a word at a time, each read wholly before where it
        // is written; most matches are shorter than 40 bytes, which go without a branch.
        TOVO_X86_COPY(0) TOVO_X86_COPY(4) TOVO_X86_COPY(8) TOVO_X86_COPY(12)
        TOVO_X86_COPY(16) TOVO_X86_COPY(20) TOVO_X86_COPY(24) TOVO_X86_COPY(28)
        TOVO_X86_COPY(32) TOVO_X86_COPY(36)
        "addl $40, %%edi\n\t"
        "cmpl %[end], %%edi\n\t"
        "jae 46f\n"
        "45:\n\t"
        TOVO_X86_COPY(0) TOVO_X86_COPY(4) TOVO_X86_COPY(8) TOVO_X86_COPY(12)
        "addl $16, %%edi\n\t"
        "cmpl %[end], %%edi\n\t"
        "jb 45b\n"
        "46:\n\t"
        "movl %[end], %%edi\n\t"
        "jmp 3b\n"
        // Distances 1 and 2: their bytes repeated through a word.
        "50:\n\t"
        "cmpl $-1, %%ecx\n\t"
        "jne 52f\n\t"
        "movzbl -1(%%edi), %%ebp\n\t"
        "imull $0x01010101, %%ebp, %%ebp\n\t"
        "jmp 51f\n"
        "52:\n\t"
        "cmpl $-2, %%ecx\n\t"
        "jne 53f\n\t"
        "movzwl -2(%%edi), %%ebp\n\t"
        "imull $0x00010001, %%ebp, %%ebp\n"
        "51:\n\t"
        "movl %%ebp, (%%edi)\n\t"
        "addl $4, %%edi\n\t"
        "cmpl %[end], %%edi\n\t"
        "jb 51b\n\t"
        "jmp 46b\n"
        // Distance 3: four words, each right in its first three bytes, which the next
        // starts at, lay down the pattern four times; whole words then repeat it from
        // 12 bytes back.
        "53:\n\t"
        "movl -3(%%edi), %%ebp\n\t"
        "movl %%ebp, (%%edi)\n\t"
        "movl (%%edi), %%ebp\n\t"
        "movl %%ebp, 3(%%edi)\n\t"
        "movl 3(%%edi), %%ebp\n\t"
        "movl %%ebp, 6(%%edi)\n\t"
        "movl 6(%%edi), %%ebp\n\t"
        "movl %%ebp, 9(%%edi)\n\t"
        "addl $12, %%edi\n\t"
        "cmpl %[end], %%edi\n\t"
        "jae 46b\n"
        "54:\n\t"
        "movl -12(%%edi), %%ebp\n\t"
        "movl %%ebp, (%%edi)\n\t"
        "addl $4, %%edi\n\t"
        "cmpl %[end], %%edi\n\t"
        "jb 54b\n\t"
        "jmp 46b\n"
        "91:\n\t"
        "movl $2, %%eax\n\t"
        "jmp 99f\n"
        "92:\n\t"
        "movl $1, %%eax\n\t"
        "jmp 99f\n"
        // The end of the block is taken with its code; an invalid code is bad data.
        "93:\n\t" TOVO_X86_DROP
        "testl %[endOfBlock], %%eax\n\t"
        "movl $0, %%eax\n\t"
        "jnz 99f\n"
        "94:\n\t"
        "movl $3, %%eax\n"
        "99:\n\t"
        "movl %[keep], %%ebp"
        : "+d"(bits), "+b"(count), "+S"(in), "+D"(out), "=a"(stop),
          "=&c"(shift), [length] "=m"(X86Length), [end] "=m"(X86End), [keep] "=m"(X86KeptEbp)
        : [limit] "m"(X86InLimit), [litlen] "i"(TheDecoder.litlen), [dist] "i"(TheDecoder.dist),
          [window] "i"(TheDecoder.window), [bufferEnd] "i"(TheDecoder.window + kBufferSize),
          [fresh] "i"(32 - 8), [litlenMask] "i"((1u << kLitlenRootBits) - 1),
          [subtable] "i"(kSubtable), [literal] "i"(kLiteral), [invalid] "i"(kInvalid),
          [endOfBlock] "i"(kEndOfBlock), [endOrInvalid] "i"(kEndOfBlock | kInvalid)
        : "cc", "memory");
    d.bitBuffer = bits;
    d.bitCount = count & 0xFF;
    d.in = in;
    d.pos = static_cast<std::uint32_t>(out - d.window);
    // Remaining is read again (the loop may clobber memory), so that the compiler does
    // not copy the loop into each side of the test above.
    static constexpr Stop kStops[] = {Stop::EndOfBlock, Stop::NeedInput, Stop::WindowFull,
                                      Stop::BadData};
    return stop == 1 && Remaining <= 0 ? Stop::BadData : kStops[stop];
}
#undef TOVO_X86_REFILL
#undef TOVO_X86_NEXT
#undef TOVO_X86_DROP
#undef TOVO_X86_SUBTABLE
#undef TOVO_X86_VALUE
#undef TOVO_X86_COPY
#endif

// The machine word of this processor.
using WordBits = std::conditional_t<sizeof(void*) >= 8, std::uint64_t, std::uint32_t>;

Stop DecodeSymbolsPlain(Decoder& d) {
#ifdef TOVO_INFLATE_X86_LOOP
    return DecodeSymbolsX86(d);
#else
    return DecodeSymbols<WordBits>(d);
#endif
}

#ifdef TOVO_INFLATE_NARROW_LOOP
// The 32-bit processors' loop, compiled into 64-bit builds of the tests.
Stop DecodeSymbolsNarrow(Decoder& d) {
    return DecodeSymbols<std::uint32_t>(d);
}
#endif

// Decodes the symbols of a block whose tables are in d.litlen and d.dist.
bool HuffmanBlock(Decoder& d) {
    Stop (*decode)(Decoder&) = DecodeSymbolsPlain;
#ifdef TOVO_INFLATE_NARROW_LOOP
    if (InflateWithNarrowBits) decode = DecodeSymbolsNarrow;
#endif
    for (;;) {
        switch (decode(d)) {
            case Stop::EndOfBlock:
                return true;
            case Stop::NeedInput:
                TopUp(d);
                break;
            case Stop::WindowFull:
                if (!FlushWindow(d)) return false;
                break;
            case Stop::BadData:
                return false;
        }
    }
}

// The fixed code is built into the tables of dynamic blocks, for each block: it is
// rarely used for more than one block of an entry, and the symbol loop then finds
// every table at the same place.
TOVO_BUILT_FOR_SIZE bool FixedBlock(Decoder& d) {
    // RFC 1951, 3.2.6: codes of 7 to 9 bits and 32 five-bit distance codes, which fit
    // the root tables.
    std::uint8_t lens[288];
    std::memset(lens, 8, 144);
    std::memset(lens + 144, 9, 112);
    std::memset(lens + 256, 7, 24);
    std::memset(lens + 280, 8, 8);
    std::uint8_t distLens[32];
    std::memset(distLens, 5, sizeof distLens);
    if (!BuildTable(d.litlen, kLitlenTableSize, kLitlenRootBits, lens, 288, CodeKind::Litlen) ||
        !BuildTable(d.dist, kDistTableSize, kDistRootBits, distLens, 32, CodeKind::Dist))
        return false;
    return HuffmanBlock(d);
}

// Reads a dynamic block's code lengths (RFC 1951, 3.2.7) and builds its tables.
bool DynamicBlock(Decoder& d) {
    if (!NeedBits(d, 14)) return false;
    const unsigned litlenCodes = TakeBits(d, 5) + 257;
    const unsigned distCodes = TakeBits(d, 5) + 1;
    const unsigned precodeCodes = TakeBits(d, 4) + 4;
    if (litlenCodes > kMaxLitlenCodes || distCodes > kMaxDistCodes) return false;

    // Order in which the precode's code lengths are sent.
    static constexpr std::uint8_t kPrecodeOrder[kPrecodeCodes] = {
        16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    std::uint8_t precodeLens[kPrecodeCodes] = {};
    for (unsigned i = 0; i < precodeCodes; ++i) {
        if (!NeedBits(d, 3)) return false;
        precodeLens[kPrecodeOrder[i]] = static_cast<std::uint8_t>(TakeBits(d, 3));
    }
    if (!BuildTable(d.precode, kPrecodeTableSize, kPrecodeRootBits, precodeLens, kPrecodeCodes,
                    CodeKind::Precode))
        return false;

    // Literal/length and distance lengths form one sequence; a repeat may run from one
    // into the other but never past the announced total.
    const unsigned total = litlenCodes + distCodes;
    for (unsigned i = 0; i < total;) {
        if (!NeedBits(d, kPrecodeRootBits + 7)) return false;
        const std::uint32_t entry = d.precode[d.bitBuffer & (kPrecodeTableSize - 1)];
        TakeBits(d, entry & 0xFF);
        const unsigned sym = entry >> 16;
        if (sym < 16) {
            d.lens[i++] = static_cast<std::uint8_t>(sym);
            continue;
        }
        std::uint8_t value = 0;
        unsigned repeat;
        if (sym == 16) {
            if (i == 0) return false;  // nothing to repeat
            value = d.lens[i - 1];
            repeat = 3 + TakeBits(d, 2);
        } else if (sym == 17) {
            repeat = 3 + TakeBits(d, 3);
        } else {
            repeat = 11 + TakeBits(d, 7);
        }
        if (repeat > total - i) return false;
        std::memset(d.lens + i, value, repeat);
        i += repeat;
    }
    if (d.lens[kEndOfBlockSymbol] == 0) return false;  // a block could never end

    if (!BuildTable(d.litlen, kLitlenTableSize, kLitlenRootBits, d.lens, litlenCodes,
                    CodeKind::Litlen) ||
        !BuildTable(d.dist, kDistTableSize, kDistRootBits, d.lens + litlenCodes, distCodes,
                    CodeKind::Dist))
        return false;
    return HuffmanBlock(d);
}

// A stored block: LEN and NLEN from the next byte boundary, then LEN bytes as they are.
// Its time goes into copying, so it is built for size ([[gnu::cold]]), as is the copy of
// stored entries: the stub's fixed length leaves room for the symbol loop only.
[[gnu::cold]] bool StoredBlock(Decoder& d) {
    TakeBits(d, d.bitCount & 7);
    if (!NeedBits(d, 32)) return false;
    std::uint32_t len = TakeBits(d, 16);
    const std::uint32_t nlen = TakeBits(d, 16);
    if (len != (~nlen & 0xFFFF)) return false;

    // Whole bytes still in the bit buffer come first.
    for (; len > 0 && d.bitCount >= 8; --len) {
        d.window[d.pos++] = static_cast<std::uint8_t>(TakeBits(d, 8));
        if (d.pos == kBufferSize && !FlushWindow(d)) return false;
    }
    if (len == 0) return true;
    d.bitBuffer = 0;  // drop the copies of bytes that are now taken straight from `in`
    // The bytes read already, then the rest straight into the window: the input buffer
    // stays empty, its zero pad behind it.
    while (len > 0) {
        std::uint32_t n = len < kBufferSize - d.pos ? len : kBufferSize - d.pos;
        if (d.in < d.inEnd) {
            if (n > static_cast<std::uint32_t>(d.inEnd - d.in)) {
                n = static_cast<std::uint32_t>(d.inEnd - d.in);
            }
            std::memcpy(d.window + d.pos, d.in, n);
            d.in += n;
        } else if ((n = TakeData(d.window + d.pos, n)) == 0) {
            return false;  // the data ends inside the block
        }
        d.pos += n;
        len -= n;
        if (d.pos == kBufferSize && !FlushWindow(d)) return false;
    }
    return true;
}

bool DecodeEntry(Decoder& d) {
    for (bool last = false; !last;) {
        if (!NeedBits(d, 3)) return false;
        last = TakeBits(d, 1) != 0;
        bool ok = false;
        switch (TakeBits(d, 2)) {
            case 0:
                ok = StoredBlock(d);
                break;
            case 1:
                ok = FixedBlock(d);
                break;
            case 2:
                ok = DynamicBlock(d);
                break;
            default:
                break;  // block type 3 is reserved
        }
        if (!ok || Truncated(d)) return false;
    }
    return true;
}

}  // namespace

void InflateEntry() {
    StartOutput();
    // Only the state and the input's pad are set: the buffers and tables are written
    // before they are read (every match reads behind its target, the bit reader reads
    // the zeroed pad behind the input, here also for an entry without data), and zeroing
    // some 190 KiB for each entry would cost an archive of small files more than
    // decoding them.
#ifdef TOVO_INFLATE_X86_LOOP
    Decoder* d = &TheDecoder;
#else
    Decoder* d = static_cast<Decoder*>(std::malloc(sizeof(Decoder)));
    if (d == nullptr) return;
#endif
    d->bitBuffer = 0;
    d->bitCount = 0;
    d->in = d->inEnd = d->input;
    std::memset(d->input, 0, kInputPad);
    d->pos = d->flushed = 0;
    if (DecodeEntry(*d) && d->pos > d->flushed)
        PutOutput(d->window + d->flushed, d->pos - d->flushed);
#ifndef TOVO_INFLATE_X86_LOOP
    std::free(d);
#endif
}

[[gnu::cold]] void CopyStoredEntry() {
    StartOutput();
    if (Remaining <= 0) return;
    const std::uint32_t size =
        Remaining < kInputSize ? static_cast<std::uint32_t>(Remaining) : kInputSize;
    std::uint8_t* buffer = static_cast<std::uint8_t*>(std::malloc(size));
    if (buffer == nullptr) return;
    for (std::uint32_t n; (n = TakeData(buffer, size)) > 0;) {
        if (!PutOutput(buffer, n)) break;
    }
    std::free(buffer);
}
