/*
 * Produces the inputs and Deflate streams that the decoder tests feed in. zlib and libdeflate
 * compress a buffer into raw Deflate data, and zlib's crc32 gives the expected CRC-32. Seeded
 * generators make repeatable text, random, run-heavy or executable-derived samples. BitWriter
 * builds streams bit by bit, so tests can write blocks no compressor would emit: it gathers bits
 * in pending_, counts them in count_, moves each full byte to bytes_, and Finish pads the last
 * byte with zero bits.
 */
#include "tests/selfextract/deflate_streams.h"

#include <libdeflate.h>
#include <zlib.h>

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace tovo_test {

Bytes ZlibDeflate(const Bytes& data, int level, int strategy, int windowBits, int memLevel) {
    z_stream z{};
    // A negative windowBits makes zlib write raw Deflate data, with no zlib header and no Adler-32
    // trailer.
    if (deflateInit2(&z, level, Z_DEFLATED, -windowBits, memLevel, strategy) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // deflateBound plus a little slack lets one Z_FINISH call complete the whole stream, so a
    // single deflate call is enough.
    Bytes out(deflateBound(&z, data.size()) + 16);
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate failed");
    // total_out is the stream's real length; the unused rest of the bound is dropped.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

Bytes LibdeflateDeflate(const Bytes& data, int level) {
    libdeflate_compressor* c = libdeflate_alloc_compressor(level);
    if (c == nullptr) throw std::runtime_error("libdeflate_alloc_compressor failed");
    Bytes out(libdeflate_deflate_compress_bound(c, data.size()));
    size_t n = libdeflate_deflate_compress(c, data.data(), data.size(), out.data(), out.size());
    libdeflate_free_compressor(c);
    // A result of 0 means the output did not fit. The compressor is freed before this check, so it
    // is released on both paths.
    if (n == 0) throw std::runtime_error("libdeflate_deflate_compress failed");
    out.resize(n);
    return out;
}

std::uint32_t ZlibCrc(const Bytes& data) {
    // Starting from 0 gives the standard CRC-32 that zip entries carry; an empty buffer gives 0.
    return static_cast<std::uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size())));
}

Bytes RandomBytes(std::size_t size, std::uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes out(size);
    // Keeps the low 8 bits of each 32-bit draw, so the same seed and size always give the same
    // bytes.
    for (auto& b : out) b = static_cast<std::uint8_t>(rng());
    return out;
}

Bytes TextLike(std::size_t size, std::uint32_t seed) {
    static const char* const kWords[] = {
        "the",  "window",  "of",       "deflate", "archive", "entry", "and",   "stub",    "to",
        "a",    "decoder", "reads",    "bits",    "from",    "its",   "input", "buffer",  "table",
        "code", "length",  "distance", "literal", "block",   "is",    "that",  "extract", "file"};
    std::mt19937 rng(seed);
    // With p = 0.15, low indexes dominate (the mean is about 5.7), so early words repeat often;
    // the modulo folds rare large draws back into the table.
    std::geometric_distribution<int> pick(0.15);
    Bytes out;
    // The longest step adds an 8-letter word, a separator and five digits, 14 bytes in all, so the
    // overshoot fits in the extra 16.
    out.reserve(size + 16);
    while (out.size() < size) {
        int w = pick(rng) % static_cast<int>(std::size(kWords));
        for (const char* c = kWords[w]; *c != '\0'; ++c)
            out.push_back(static_cast<std::uint8_t>(*c));
        out.push_back(rng() % 13 == 0 ? '\n' : ' ');
        if (rng() % 50 == 0) {  // a number now and then
            for (int i = 0; i < 5; ++i) out.push_back(static_cast<std::uint8_t>('0' + rng() % 10));
        }
    }
    out.resize(size);
    return out;
}

Bytes BinaryLike(std::size_t size) {
    std::ifstream in("/proc/self/exe", std::ios::binary);
    Bytes all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reads the whole running executable through /proc/self/exe.
    if (all.size() < size) throw std::runtime_error("own program file too small");
    // Skip the ELF header region, take code and data from the middle.
    std::size_t start = (all.size() - size) / 2;
    // start centres the slice: a 1,000,000-byte program and a size of 100000 give start 450000.
    return Bytes(all.begin() + static_cast<std::ptrdiff_t>(start),
                 all.begin() + static_cast<std::ptrdiff_t>(start + size));
}

Bytes Runs(std::size_t size, std::uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes out;
    while (out.size() < size) {
        // Picks one of four byte values from the literal: 'a', 'b', 0 or 0xFF.
        std::uint8_t value = static_cast<std::uint8_t>("ab\0\xff"[rng() % 4]);
        // Runs are 1 to 700 bytes long, longer than Deflate's 258-byte maximum match, so matches
        // must chain.
        out.insert(out.end(), 1 + rng() % 700, value);
    }
    out.resize(size);
    return out;
}

BitWriter& BitWriter::Bits(std::uint32_t value, unsigned n) {
    for (unsigned i = 0; i < n; ++i) {
        // Places value's bits least significant first, the order Deflate uses for header fields
        // and extra bits.
        pending_ |= ((value >> i) & 1u) << count_;
        if (++count_ == 8) {
            bytes_.push_back(static_cast<std::uint8_t>(pending_));
            pending_ = 0;
            count_ = 0;
        }
    }
    return *this;
}

BitWriter& BitWriter::Code(std::uint32_t code, unsigned n) {
    // Huffman codes are sent most significant bit first, so the bits go from bit n-1 down to bit
    // 0.
    for (unsigned i = n; i-- > 0;) Bits((code >> i) & 1u, 1);
    return *this;
}

BitWriter& BitWriter::AlignToByte() {
    // Pads with zero bits: with count_ at 3 it writes 5 bits.
    if (count_ != 0) Bits(0, 8 - count_);
    return *this;
}

BitWriter& BitWriter::Byte(std::uint8_t b) {
    return Bits(b, 8);
}

BitWriter& BitWriter::FixedLitlen(unsigned symbol) {
    // RFC 1951, 3.2.6.
    if (symbol < 144) return Code(0x30 + symbol, 8);
    if (symbol < 256) return Code(0x190 + symbol - 144, 9);
    if (symbol < 280) return Code(symbol - 256, 7);
    return Code(0xC0 + symbol - 280, 8);
}

BitWriter& BitWriter::FixedDist(unsigned code) {
    // Fixed distance codes are plain 5-bit numbers, so 30 and 31 can be written although only
    // 0..29 name a distance.
    return Code(code, 5);
}

Bytes BitWriter::Finish() {
    // bytes_ is kept, so a second call returns the same stream.
    AlignToByte();
    return bytes_;
}

}  // namespace tovo_test
