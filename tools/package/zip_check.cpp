#include "tools/package/zip_check.h"

#include <algorithm>
#include <utility>

namespace tovo_pack {

namespace {

// Zip application note: end of central directory record (22 bytes and a comment),
// central directory header (46 bytes), local file header (30 bytes); ZIP64's end record
// (56 bytes without extensible data, which the stub does not read) and its locator (20
// bytes), which stand right before the end record.
constexpr std::uint32_t kEndSignature = 0x06054B50;
constexpr std::uint32_t kCentralSignature = 0x02014B50;
constexpr std::uint32_t kLocalSignature = 0x04034B50;
constexpr std::uint32_t kZip64EndSignature = 0x06064B50, kLocatorSignature = 0x07064B50;
constexpr std::size_t kEndSize = 22, kCentralSize = 46, kLocalSize = 30;
constexpr std::size_t kZip64EndSize = 56, kLocatorSize = 20;
constexpr std::size_t kLargestComment = 0xFFFF;
// The ZIP64 extended information extra field.
constexpr std::uint16_t kZip64Field = 0x0001;
constexpr std::uint32_t kAllOnes = 0xFFFFFFFF;

// General-purpose flags: bit 0 encrypted, bit 3 sizes in a data descriptor, bit 6
// strong encryption.
constexpr std::uint16_t kFlagEncrypted = 0x0001, kFlagDescriptor = 0x0008, kFlagStrong = 0x0040;
constexpr std::uint16_t kMethodStored = 0, kMethodDeflated = 8, kMethodAes = 99;

// The stub's name buffer holds 257 characters.
constexpr std::size_t kLongestName = 257;

std::uint16_t Get16(const std::vector<std::uint8_t>& z, std::size_t at) {
    return static_cast<std::uint16_t>(z[at] | z[at + 1] << 8);
}
std::uint32_t Get32(const std::vector<std::uint8_t>& z, std::size_t at) {
    return Get16(z, at) | static_cast<std::uint32_t>(Get16(z, at + 2)) << 16;
}
std::uint64_t Get64(const std::vector<std::uint8_t>& z, std::size_t at) {
    return Get32(z, at) | static_cast<std::uint64_t>(Get32(z, at + 4)) << 32;
}

// Where the archive must end: the end of the bytes, or, for a Windows package signed
// after it was built, the start of the certificate table the PE header's security entry
// names when that table ends the bytes. *padding: how many zero bytes before that end
// the archive may end (signing tools start the table at a multiple of 8).
std::size_t ArchiveEnd(const std::vector<std::uint8_t>& z, std::size_t* padding) {
    *padding = 0;
    if (z.size() < 0x40 || z[0] != 'M' || z[1] != 'Z') return z.size();
    const std::size_t pe = Get32(z, 0x3C);
    if (pe > z.size() - 26 || Get32(z, pe) != 0x00004550) return z.size();
    const std::uint16_t magic = Get16(z, pe + 24);
    if (magic != 0x10B && magic != 0x20B) return z.size();
    // The security entry is the fifth of the data directory, which starts 96 bytes into
    // a PE32 optional header and 112 into a PE32+ one.
    const std::size_t entry = pe + 24 + (magic == 0x20B ? 112 : 96) + 4 * 8;
    if (entry + 8 > z.size()) return z.size();
    const std::uint64_t offset = Get32(z, entry), size = Get32(z, entry + 4);
    if (size == 0 || offset + size != z.size()) return z.size();
    while (*padding < 7 && *padding < offset && z[offset - 1 - *padding] == 0) ++*padding;
    return static_cast<std::size_t>(offset);
}

// The end record the stub finds: the first one from the start of the last 64 KiB whose
// comment ends exactly at the end of the archive (ArchiveEnd).
bool FindEndRecord(const std::vector<std::uint8_t>& zip, std::size_t* at) {
    std::size_t padding = 0;
    const std::size_t end = ArchiveEnd(zip, &padding);
    if (end < kEndSize) return false;
    const std::size_t window = kEndSize + kLargestComment;
    for (std::size_t i = end > window ? end - window : 0; i + kEndSize <= end; ++i) {
        const std::size_t recordEnd = i + kEndSize + Get16(zip, i + 20);
        if (Get32(zip, i) == kEndSignature && recordEnd <= end && end - recordEnd <= padding) {
            *at = i;
            return true;
        }
    }
    return false;
}

// Replaces each of values[0..count) that is all ones by the next 64-bit value of the
// ZIP64 field in the extra field zip[at, at + length). False when it is missing or short.
bool WidenFromZip64(const std::vector<std::uint8_t>& zip, std::size_t at, std::size_t length,
                    std::uint64_t* values, int count) {
    std::size_t field = 0, fieldLength = 0;
    bool found = false;
    for (std::size_t i = at; !found && i + 4 <= at + length;) {
        fieldLength = Get16(zip, i + 2);
        if (i + 4 + fieldLength > at + length) return false;
        found = Get16(zip, i) == kZip64Field;
        field = i + 4;
        i += 4 + fieldLength;
    }
    std::size_t used = 0;
    for (int i = 0; i < count; ++i) {
        if (values[i] != kAllOnes) continue;
        if (!found || used + 8 > fieldLength) return false;
        values[i] = Get64(zip, field + used);
        used += 8;
    }
    return true;
}

struct CentralEntry {
    std::uint16_t flags, method;
    std::uint32_t crc;
    std::uint64_t size, compressedSize, offset;  // in the order of a ZIP64 field
    std::uint64_t position;                      // of the local header in zip
    std::string name;
};

std::string Quoted(const std::string& name) {
    return "\"" + name + "\"";
}

// Why the stub cannot extract an entry, judged from its central directory header alone;
// empty when it can.
std::string EntryProblem(const CentralEntry& e) {
    if (const char* reason = RefusedNameReason(e.name)) {
        return "the entry " + Quoted(e.name) + " has a name the stub refuses: " + reason;
    }
    if (e.method == kMethodAes || (e.flags & kFlagStrong) != 0) {
        return "the entry " + Quoted(e.name) +
               " uses AES or strong encryption, which the stub cannot decrypt (use "
               "traditional zip encryption)";
    }
    if (e.method != kMethodStored && e.method != kMethodDeflated) {
        return "the entry " + Quoted(e.name) + " uses compression method " +
               std::to_string(e.method) + "; the stub extracts only stored (0) and deflated (8)";
    }
    return "";
}

// Why the local header of e does not agree with its central directory header; empty
// when it does. *dataEnd receives where the entry's data ends.
std::string LocalProblem(const std::vector<std::uint8_t>& zip, const CentralEntry& e,
                         std::uint64_t limit, std::uint64_t* dataEnd) {
    const std::string damaged = "the archive is damaged: the local header of " + Quoted(e.name);
    const std::uint64_t at = e.position;
    if (at >= limit || limit - at < kLocalSize || Get32(zip, at) != kLocalSignature) {
        return damaged + " is missing";
    }
    const std::uint16_t flags = Get16(zip, at + 6);
    const std::uint16_t nameLength = Get16(zip, at + 26);
    const std::uint16_t extraLength = Get16(zip, at + 28);
    const std::uint64_t dataStart = at + kLocalSize + nameLength + extraLength;
    if (dataStart > limit || std::string(zip.begin() + at + kLocalSize,
                                         zip.begin() + at + kLocalSize + nameLength) != e.name) {
        return damaged + " names another entry";
    }
    if (Get16(zip, at + 8) != e.method ||
        ((flags ^ e.flags) & (kFlagEncrypted | kFlagDescriptor)) != 0) {
        return damaged + " gives another method or flags";
    }
    std::uint64_t sizes[2] = {Get32(zip, at + 22), Get32(zip, at + 18)};
    if (!WidenFromZip64(zip, at + kLocalSize + nameLength, extraLength, sizes, 2)) {
        return damaged + " lacks its ZIP64 sizes";
    }
    const std::uint64_t local[3] = {Get32(zip, at + 14), sizes[1], sizes[0]};
    const std::uint64_t central[3] = {e.crc, e.compressedSize, e.size};
    // With flag bit 3 the local header may leave them to the data descriptor (as zero);
    // the stub takes them from the central directory.
    for (int i = 0; i < 3; ++i) {
        if (local[i] != central[i] && !((flags & kFlagDescriptor) != 0 && local[i] == 0)) {
            return damaged + " gives another CRC or size than the central directory";
        }
    }
    if (e.compressedSize > limit - dataStart) {
        return damaged + " has data beyond the central directory";
    }
    *dataEnd = dataStart + e.compressedSize;
    return "";
}

// Where the directory's offsets count from in zip, given where a record stands (at)
// and the offset that names it: the archive's start (0), or the package's start when
// zip -A made them count from there (archiveStart). False when neither names it.
bool BaseOf(std::uint64_t at, std::uint64_t offset, std::uint64_t archiveStart,
            std::uint64_t* base) {
    if (offset == at) {
        *base = 0;
        return true;
    }
    *base = archiveStart;
    return archiveStart != 0 && offset == at + archiveStart;
}

// The central directory as the end records give it: where it starts and ends in zip,
// how many entries it counts, and where the entries' offsets count from.
struct Directory {
    std::uint64_t start = 0, end = 0, entries = 0, base = 0;
};

// The ZIP64 end record that the locator before the end record at end names. The record
// holds the end record's fields in 64 bits (fields, widened here); a field of the end
// record that is not all ones must say the same. *directoryEnd: where the ZIP64 record
// starts; *base: where its locator's offset counts from.
std::string ReadZip64End(const std::vector<std::uint8_t>& zip, std::size_t end,
                         std::uint64_t archiveStart, std::uint64_t fields[6],
                         std::uint64_t* directoryEnd, std::uint64_t* base) {
    const std::size_t locator = end - kLocatorSize;
    *directoryEnd = locator - kZip64EndSize;
    if (Get32(zip, locator + 4) != 0 || Get32(zip, locator + 16) > 1 ||
        !BaseOf(*directoryEnd, Get64(zip, locator + 8), archiveStart, base) ||
        Get32(zip, *directoryEnd) != kZip64EndSignature ||
        Get64(zip, *directoryEnd + 4) != kZip64EndSize - 12) {
        return "the archive is damaged: its ZIP64 end record is not where its locator says "
               "(or carries data the stub does not read)";
    }
    const std::uint64_t wide[6] = {Get32(zip, *directoryEnd + 16), Get32(zip, *directoryEnd + 20),
                                   Get64(zip, *directoryEnd + 24), Get64(zip, *directoryEnd + 32),
                                   Get64(zip, *directoryEnd + 40), Get64(zip, *directoryEnd + 48)};
    for (int i = 0; i < 6; ++i) {
        if (fields[i] != (i < 4 ? 0xFFFFu : kAllOnes) && fields[i] != wide[i]) {
            return "the archive is damaged: its ZIP64 end record disagrees with its end record";
        }
        fields[i] = wide[i];
    }
    return "";
}

// The central directory the end record (and a ZIP64 end record) of zip names.
std::string FindDirectory(const std::vector<std::uint8_t>& zip, std::uint64_t archiveStart,
                          Directory* found) {
    std::size_t end = 0;
    if (!FindEndRecord(zip, &end))
        return "the archive does not end with a zip end record (and its comment)";
    // This disk, the directory's disk, entries on this disk and in all, the directory's
    // size and offset.
    std::uint64_t fields[6] = {Get16(zip, end + 4),  Get16(zip, end + 6),  Get16(zip, end + 8),
                               Get16(zip, end + 10), Get32(zip, end + 12), Get32(zip, end + 16)};
    std::uint64_t directoryEnd = end, base = 0;
    if (end >= kLocatorSize + kZip64EndSize &&
        Get32(zip, end - kLocatorSize) == kLocatorSignature) {
        const std::string problem =
            ReadZip64End(zip, end, archiveStart, fields, &directoryEnd, &base);
        if (!problem.empty()) return problem;
    }
    const std::uint64_t entries = fields[3], centralSize = fields[4], centralStart = fields[5];
    if (fields[0] != 0 || fields[1] != 0 || fields[2] != entries)
        return "the archive spans several disks, which the stub does not read";
    // The stub takes offsets counted from the archive's start or from the package's.
    std::uint64_t directoryBase = 0;
    const std::uint64_t directory =
        directoryEnd - std::min<std::uint64_t>(directoryEnd, centralSize);
    if (centralSize > directoryEnd ||
        !BaseOf(directory, centralStart, archiveStart, &directoryBase) ||
        (directoryEnd != end && directoryBase != base)) {
        return "the archive is damaged: its central directory is not where its end record "
               "says";
    }
    if (entries == 0) return "the archive holds no entries";
    if (entries > centralSize / kCentralSize)
        return "the archive is damaged: its central directory holds fewer entries than it counts";
    *found = {directory, directoryEnd, entries, directoryBase};
    return "";
}

// The central directory header at `at`, widened by its ZIP64 field; *next: where the
// next header starts.
std::string ReadCentralEntry(const std::vector<std::uint8_t>& zip, std::uint64_t at,
                             std::uint64_t directoryEnd, CentralEntry* e, std::uint64_t* next) {
    const std::string early = "the archive is damaged: its central directory ends early";
    if (at + kCentralSize > directoryEnd || Get32(zip, at) != kCentralSignature) return early;
    e->flags = Get16(zip, at + 8);
    e->method = Get16(zip, at + 10);
    e->crc = Get32(zip, at + 16);
    e->compressedSize = Get32(zip, at + 20);
    e->size = Get32(zip, at + 24);
    e->offset = Get32(zip, at + 42);
    const std::size_t nameLength = Get16(zip, at + 28);
    const std::size_t extraLength = Get16(zip, at + 30);
    *next = at + kCentralSize + nameLength + extraLength + Get16(zip, at + 32);
    if (*next > directoryEnd) return early;
    e->name.assign(zip.begin() + at + kCentralSize, zip.begin() + at + kCentralSize + nameLength);
    std::uint64_t wide[3] = {e->size, e->compressedSize, e->offset};
    const bool widened = WidenFromZip64(zip, at + kCentralSize + nameLength, extraLength, wide, 3);
    e->size = wide[0];
    e->compressedSize = wide[1];
    e->offset = wide[2];
    if (!widened) {
        return "the archive is damaged: the entry " + Quoted(e->name) +
               " lacks its ZIP64 sizes or offset";
    }
    return "";
}

// Where an entry lies, from its local header to the end of its data, and its name.
using Span = std::pair<std::pair<std::uint64_t, std::uint64_t>, std::string>;

// Each entry of the directory as the stub reads it, with its local header; spans
// receives where each lies.
std::string CheckEntries(const std::vector<std::uint8_t>& zip, const Directory& directory,
                         std::vector<Span>* spans) {
    std::uint64_t at = directory.start;
    for (std::uint64_t i = 0; i < directory.entries; ++i) {
        CentralEntry e;
        std::uint64_t next = 0;
        std::string problem = ReadCentralEntry(zip, at, directory.end, &e, &next);
        if (!problem.empty()) return problem;
        problem = EntryProblem(e);
        if (problem.empty() &&
            (e.offset < directory.base || e.offset - directory.base >= directory.start)) {
            problem = "the archive is damaged: the entry " + Quoted(e.name) +
                      " stands outside the archive";
        }
        e.position = e.offset - directory.base;
        std::uint64_t dataEnd = 0;
        if (problem.empty()) problem = LocalProblem(zip, e, directory.start, &dataEnd);
        if (!problem.empty()) return problem;
        spans->push_back({{e.position, dataEnd}, e.name});
        at = next;
    }
    if (at != directory.end) {
        return "the archive is damaged: its central directory holds more than its end record "
               "counts";
    }
    return "";
}

// The stub extracts in the directory's order, which need not be the order of the
// entries in the file; no two may share a byte.
std::string OverlapProblem(std::vector<Span> spans) {
    std::sort(spans.begin(), spans.end());
    for (std::size_t i = 1; i < spans.size(); ++i) {
        if (spans[i].first.first < spans[i - 1].first.second) {
            return "the archive is damaged: the entries " + Quoted(spans[i - 1].second) + " and " +
                   Quoted(spans[i].second) + " overlap";
        }
    }
    return "";
}

}  // namespace

const char* RefusedNameReason(const std::string& name) {
    if (name.empty()) return "it is empty";
    if (name.size() > kLongestName) return "it is longer than 257 bytes";
    if (name.find('\0') != std::string::npos) return "it holds a NUL byte";
    if (name[0] == '/' || name[0] == '\\') return "it is absolute";
    if (name.find(':') != std::string::npos) return "it holds a \":\" (a drive or a stream)";
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = name.find_first_of("/\\", start);
        const std::string part = name.substr(start, end - start);
        if (part == "..") return "it climbs out of the extraction folder with \"..\"";
        if (end == std::string::npos) return nullptr;
        start = end + 1;
    }
}

bool CheckArchive(const std::vector<std::uint8_t>& zip, std::string* error,
                  std::uint64_t archiveStart) {
    Directory directory;
    std::vector<Span> spans;
    *error = FindDirectory(zip, archiveStart, &directory);
    if (error->empty()) *error = CheckEntries(zip, directory, &spans);
    if (error->empty()) *error = OverlapProblem(std::move(spans));
    return error->empty();
}

}  // namespace tovo_pack
