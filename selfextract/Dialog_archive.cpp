// What the archive holds: the central directory that the end record locates, each of
// its records checked against the local header it points to. The central directory is
// the reference for the entries, their order and their sizes and CRCs, so that an entry
// whose local header leaves its sizes to a data descriptor is read right, and a walk
// that cannot reach an entry the directory lists reports the archive as damaged instead
// of stopping early as if the archive had ended.
#include <cstdlib>
#include <cstring>

#include "selfextract/Dialog.h"
#include "selfextract/SFXgbls.h"
#include "selfextract/SFXmisc.h"

namespace {

// Zip format: a local header is 30 bytes, a central directory header 46 bytes before
// its name, extra field and comment.
constexpr std::uint32_t kLocalHeaderSize = 30;
constexpr std::uint32_t kCentralHeaderSize = 46;
// Flag bits a local header must share with its central directory header: encryption
// and sizes in a data descriptor.
constexpr std::uint16_t kSharedFlags = 0x0001 | 0x0008;
constexpr std::uint16_t kFlagDescriptor = 0x0008;

// Signatures "PK\3\4", "PK\1\2", and ZIP64's "PK\6\6" and "PK\6\7" are formed at run
// time (one more than the value, minus one, through a volatile) so that the stub's own
// file holds none; a reader scanning a package for them finds only the archive's.
volatile std::uint32_t localSignaturePlusOne = 0x04034B51;
volatile std::uint32_t centralSignaturePlusOne = 0x02014B51;
volatile std::uint32_t zip64EndSignaturePlusOne = 0x06064B51;
volatile std::uint32_t locatorSignaturePlusOne = 0x07064B51;

// ZIP64: the end record's locator (20 bytes) stands right before the end record, and
// the ZIP64 end record (56 bytes; the stub reads none with extensible data) right
// before it. The extended information extra field (id 1) holds the 64-bit values of the
// fields that are 0xFFFFFFFF in a header: uncompressed size, compressed size, local
// header offset, in that order.
constexpr std::uint32_t kLocatorSize = 20, kZip64EndSize = 56;
constexpr std::uint16_t kZip64Field = 0x0001;

std::uint16_t Get16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
std::uint32_t Get32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(Get16(p)) | static_cast<std::uint32_t>(Get16(p + 2)) << 16;
}
std::uint64_t Get64(const std::uint8_t* p) {
    return Get32(p) | static_cast<std::uint64_t>(Get32(p + 4)) << 32;
}

bool ReadAt(std::uint64_t position, void* buffer, std::uint32_t size) {
    return Seek(static_cast<std::int64_t>(position), os::SeekOrigin::Begin) != os::kBadPosition &&
           os::ReadFile(ArchiveFile, buffer, size) == static_cast<std::int32_t>(size);
}

// The data of the extra field id in extra (length bytes), and its length; null when there
// is none or the fields do not fill extra.
const std::uint8_t* ExtraField(const std::uint8_t* extra, std::uint32_t length, std::uint16_t id,
                               std::uint32_t* fieldLength) {
    for (std::uint32_t at = 0; at + 4 <= length;) {
        const std::uint8_t* field = extra + at;
        *fieldLength = Get16(field + 2);
        if (at + 4 + *fieldLength > length) return nullptr;
        if (Get16(field) == id) return field + 4;
        at += 4 + *fieldLength;
    }
    return nullptr;
}

// Replaces each of values[0..count) that is 0xFFFFFFFF by the next 64-bit value of the
// ZIP64 field of extra (length bytes). False when the field is missing or too short.
bool WidenFromZip64(const std::uint8_t* extra, std::uint32_t length, std::uint64_t* values,
                    int count) {
    std::uint32_t fieldLength = 0, used = 0;
    const std::uint8_t* field = ExtraField(extra, length, kZip64Field, &fieldLength);
    for (int i = 0; i < count; ++i) {
        if (values[i] != 0xFFFFFFFF) continue;
        if (field == nullptr || used + 8 > fieldLength) return false;
        values[i] = Get64(field + used);
        used += 8;
    }
    return true;
}

// size bytes at position of the archive, through the walk's window: from memory when
// the window holds them, else the window is filled from position on. It is filled whole
// only when wanted bytes from position on (the entry's header, name and data) fit in it,
// so a large entry costs one small read, not a window that its data would fill. Null
// when the archive ends before them.
const std::uint8_t* WindowBytes(ArchiveDirectory* directory, std::uint64_t position,
                                std::uint32_t size, std::uint64_t wanted) {
    if (position >= directory->windowStart &&
        position + size <= directory->windowStart + directory->windowFill) {
        return directory->window + (position - directory->windowStart);
    }
    directory->windowFill = 0;
    const std::uint32_t fill = wanted <= kWalkWindowSize ? kWalkWindowSize : size;
    if (Seek(static_cast<std::int64_t>(position), os::SeekOrigin::Begin) == os::kBadPosition) {
        return nullptr;
    }
    const std::int32_t got = os::ReadFile(ArchiveFile, directory->window, fill);
    if (got < static_cast<std::int32_t>(size)) return nullptr;
    directory->windowStart = position;
    directory->windowFill = static_cast<std::uint32_t>(got);
    return directory->window;
}

// Length of the central directory record at p (size bytes left), 0 when it is no whole
// record.
std::uint32_t RecordLength(const std::uint8_t* p, std::uint32_t size) {
    if (size < kCentralHeaderSize || Get32(p) != centralSignaturePlusOne - 1) return 0;
    const std::uint32_t length = kCentralHeaderSize + Get16(p + 28) + Get16(p + 30) + Get16(p + 32);
    return length <= size ? length : 0;
}

// The record at offset at of the directory, whole in directory->records (read there
// when it is not), and its length; null when there is no whole record.
const std::uint8_t* RecordAt(ArchiveDirectory* directory, std::uint64_t at, std::uint32_t* length) {
    for (int read = 0;; ++read) {
        const std::uint64_t held = directory->recordsStart + directory->recordsFill;
        if (at >= directory->recordsStart && at < held) {
            const std::uint8_t* record = directory->records + (at - directory->recordsStart);
            *length = RecordLength(record, static_cast<std::uint32_t>(held - at));
            if (*length != 0) return record;
        }
        if (read == 1 || at >= directory->size) return nullptr;
        const std::uint32_t part = directory->size - at > kRecordsSize
                                       ? kRecordsSize
                                       : static_cast<std::uint32_t>(directory->size - at);
        directory->recordsFill = 0;
        if (!ReadAt(directory->position + at, directory->records, part)) {
            return nullptr;
        }
        directory->recordsStart = at;
        directory->recordsFill = part;
    }
}

int CompareSpans(const void* a, const void* b) {
    const std::uint64_t x = static_cast<const EntrySpan*>(a)->start;
    const std::uint64_t y = static_cast<const EntrySpan*>(b)->start;
    return x < y ? -1 : x > y ? 1 : 0;
}

// True when no two entries share a byte, whatever order the directory lists them in.
bool SpansApart(EntrySpan* spans, std::size_t count) {
    std::qsort(spans, count, sizeof *spans, CompareSpans);
    for (std::size_t i = 1; i < count; ++i) {
        if (spans[i].start < spans[i - 1].end) return false;
    }
    return true;
}

// A local header field agrees with the central directory when it is equal, or, with
// flag bit 3, zero (left to the data descriptor).
bool Agrees(std::uint64_t local, std::uint64_t central, std::uint16_t flags) {
    return local == central || ((flags & kFlagDescriptor) != 0 && local == 0);
}

// Offsets count from the start of the archive, or, as some tools write them for a
// self-extracting file, from the start of the file: where a record really stands says
// which. Any other point would be a record of something else, such as of an archive
// inside the comment.
bool StandsAt(std::uint64_t position, std::uint64_t offset) {
    return position == ArchiveStart + offset || position == offset;
}

}  // namespace

bool OpenDirectory(ArchiveDirectory* directory) {
    *directory = ArchiveDirectory{};
    std::uint64_t endPosition;
    std::uint8_t end[kEndRecordSize];
    // With the size check switched off, bytes after the end record are let be.
    if (!FindEndRecord(SizeCheckEnabled, &endPosition, end)) return false;
    // The end record's fields: this disk, the directory's disk, entries on this disk and
    // in all, the directory's size and offset.
    std::uint64_t fields[6] = {Get16(end + 4),  Get16(end + 6),  Get16(end + 8),
                               Get16(end + 10), Get32(end + 12), Get32(end + 16)};
    // A ZIP64 archive: its locator and end record stand right before the end record and
    // hold the fields in 64 bits; a 16- or 32-bit field that is not all ones must say
    // the same.
    std::uint8_t zip64[kZip64EndSize];
    if (endPosition >= ArchiveStart + kLocatorSize + kZip64EndSize &&
        ReadAt(endPosition - kLocatorSize, zip64, kLocatorSize) &&
        Get32(zip64) == locatorSignaturePlusOne - 1) {
        endPosition -= kLocatorSize + kZip64EndSize;
        if (Get32(zip64 + 4) != 0 || Get32(zip64 + 16) > 1 ||
            !StandsAt(endPosition, Get64(zip64 + 8)) ||
            !ReadAt(endPosition, zip64, kZip64EndSize) ||
            Get32(zip64) != zip64EndSignaturePlusOne - 1 ||
            Get64(zip64 + 4) != kZip64EndSize - 12) {
            return false;
        }
        const std::uint64_t wide[6] = {Get32(zip64 + 16), Get32(zip64 + 20), Get64(zip64 + 24),
                                       Get64(zip64 + 32), Get64(zip64 + 40), Get64(zip64 + 48)};
        for (int i = 0; i < 6; ++i) {
            const std::uint64_t allOnes = i < 4 ? 0xFFFF : 0xFFFFFFFF;
            if (fields[i] != allOnes && fields[i] != wide[i]) return false;
            fields[i] = wide[i];
        }
    }
    const std::uint64_t entries = fields[3], size = fields[4], start = fields[5];
    // One disk, and the directory inside the archive, right before the end record. Each
    // record takes 46 bytes at least, which bounds what the count may ask for.
    if (fields[0] != 0 || fields[1] != 0 || fields[2] != entries ||
        ArchiveStart + size > endPosition || entries > 0xFFFFFFFF ||
        entries * kCentralHeaderSize > size) {
        return false;
    }
    const std::uint64_t position = endPosition - size;
    if (!StandsAt(position, start)) return false;
    const std::uint32_t part =
        size < kRecordsSize ? static_cast<std::uint32_t>(size) : kRecordsSize;
    const std::uint64_t bytes = part + kWalkWindowSize + entries * sizeof(EntrySpan);
    if (bytes != static_cast<std::size_t>(bytes)) return false;
    // The spans first, where malloc's alignment holds for them.
    directory->spans = static_cast<EntrySpan*>(std::malloc(static_cast<std::size_t>(bytes)));
    if (directory->spans == nullptr) return false;
    directory->records = reinterpret_cast<std::uint8_t*>(directory->spans + entries);
    directory->size = size;
    directory->entries = entries;
    directory->position = position;
    directory->base = position - start;
    directory->window = directory->records + part;
    // The records must fill the directory exactly, as many as the end record counts.
    std::uint64_t at = 0, i = 0;
    std::uint32_t length;
    for (; i < entries && RecordAt(directory, at, &length) != nullptr; ++i) at += length;
    if (i != entries || at != size) {
        CloseDirectory(directory);
        return false;
    }
    directory->next = 0;
    return true;
}

void CloseDirectory(ArchiveDirectory* directory) {
    std::free(directory->spans);
    directory->spans = nullptr;
    directory->records = nullptr;
}

bool NextEntry(ArchiveDirectory* directory, DirectoryEntry* entry, char* name,
               std::uint32_t nameSize) {
    std::uint32_t length;
    const std::uint8_t* record = RecordAt(directory, directory->next, &length);
    if (record == nullptr || directory->read == directory->entries) return false;
    const std::uint16_t nameLength = Get16(record + 28);
    entry->madeBy = Get16(record + 4);
    entry->flags = Get16(record + 8);
    entry->extra = record + kCentralHeaderSize + nameLength;
    entry->extraLength = Get16(record + 30);
    entry->nameLength = nameLength;
    directory->next += length;

    const std::uint32_t nameRead = nameLength < nameSize - 1 ? nameLength : nameSize - 1;
    const std::uint32_t crc = Get32(record + 16);
    // Uncompressed size, compressed size, local header offset.
    std::uint64_t central[3] = {Get32(record + 24), Get32(record + 20), Get32(record + 42)};
    if (!WidenFromZip64(entry->extra, entry->extraLength, central, 3)) return false;
    const std::uint64_t compressedSize = central[1];
    // The entry lies inside the archive, before the central directory (sizes near 2^64
    // must not wrap around).
    if (central[2] >= directory->position || compressedSize >= directory->position) return false;
    const std::uint64_t headerStart = directory->base + central[2];
    if (headerStart < ArchiveStart) return false;
    // The local extra field is usually the directory's, or a few bytes longer.
    const std::uint64_t wanted =
        kLocalHeaderSize + nameLength + entry->extraLength + 64ull + compressedSize;
    const std::uint8_t* local =
        WindowBytes(directory, headerStart, kLocalHeaderSize + nameRead, wanted);
    if (local == nullptr) return false;
    std::memcpy(name, local + kLocalHeaderSize, nameRead);
    name[nameRead] = '\0';
    LocalHeader.signature = Get32(local);
    LocalHeader.versionNeeded = Get16(local + 4);
    LocalHeader.flags = Get16(local + 6);
    LocalHeader.method = Get16(local + 8);
    LocalHeader.dosTime = Get16(local + 10);
    LocalHeader.dosDate = Get16(local + 12);
    LocalHeader.nameLength = Get16(local + 26);
    LocalHeader.extraLength = Get16(local + 28);
    const std::uint32_t localCrc = Get32(local + 14);
    std::uint64_t sizes[2] = {Get32(local + 22), Get32(local + 18)};
    if (LocalHeader.signature != localSignaturePlusOne - 1 ||
        LocalHeader.nameLength != nameLength ||
        std::memcmp(name, record + kCentralHeaderSize, nameRead) != 0 ||
        LocalHeader.method != Get16(record + 10) ||
        ((LocalHeader.flags ^ entry->flags) & kSharedFlags) != 0) {
        return false;
    }
    entry->dataStart = headerStart + kLocalHeaderSize + nameLength + LocalHeader.extraLength;
    // A ZIP64 local header gives its sizes in its own extra field.
    if (sizes[0] == 0xFFFFFFFF || sizes[1] == 0xFFFFFFFF) {
        const std::uint8_t* extra = WindowBytes(
            directory, entry->dataStart - LocalHeader.extraLength, LocalHeader.extraLength, 0);
        if (extra == nullptr || !WidenFromZip64(extra, LocalHeader.extraLength, sizes, 2)) {
            return false;
        }
    }
    if (!Agrees(localCrc, crc, LocalHeader.flags) ||
        !Agrees(sizes[1], compressedSize, LocalHeader.flags) ||
        !Agrees(sizes[0], central[0], LocalHeader.flags)) {
        return false;
    }
    LocalHeader.crc = crc;
    LocalHeader.compressedSize = compressedSize;
    LocalHeader.uncompressedSize = central[0];
    const std::uint64_t windowEnd = directory->windowStart + directory->windowFill;
    entry->data =
        entry->dataStart + compressedSize <= windowEnd && entry->dataStart >= directory->windowStart
            ? directory->window + (entry->dataStart - directory->windowStart)
            : nullptr;
    // The data lies before the central directory, and no two entries share a byte, so
    // that no data is extracted twice.
    EntrySpan& span = directory->spans[directory->read++];
    span.start = headerStart;
    span.end = entry->dataStart + compressedSize;
    return span.end <= directory->position &&
           (directory->read < directory->entries ||
            SpansApart(directory->spans, static_cast<std::size_t>(directory->read)));
}

namespace {

// General-purpose flag bit 11: the name (and comment) are UTF-8.
constexpr std::uint16_t kFlagUtf8 = 0x0800;
// Info-ZIP's Unicode path extra field: version 1, the CRC-32 of the name it stands for,
// then that name in UTF-8.
constexpr std::uint16_t kUnicodePathField = 0x7075;

// Host systems ("version made by", high byte) whose names are in an OEM code page:
// MS-DOS and FAT (0), OS/2 HPFS (6), Windows NTFS (11), VFAT (14).
bool NamesInCodePage(std::uint16_t madeBy) {
    const unsigned host = madeBy >> 8;
    return host == 0 || host == 6 || host == 11 || host == 14;
}

// The UTF-8 name of the entry's Unicode path field into name, when there is one that
// belongs to raw (its CRC matches) and fits.
bool UnicodePath(const DirectoryEntry& entry, const char* raw, char* name, std::uint32_t size) {
    const std::uint32_t rawLength = static_cast<std::uint32_t>(std::strlen(raw));
    if (rawLength != entry.nameLength) return false;
    const std::uint32_t rawCrc =
        CrcUpdate(reinterpret_cast<const std::uint8_t*>(raw), rawLength, 0xFFFFFFFF) ^ 0xFFFFFFFF;
    std::uint32_t length = 0;
    const std::uint8_t* field =
        ExtraField(entry.extra, entry.extraLength, kUnicodePathField, &length);
    if (field == nullptr || length <= 5 || field[0] != 1 || Get32(field + 1) != rawCrc ||
        length - 5 >= size || std::memchr(field + 5, 0, length - 5) != nullptr) {
        return false;
    }
    std::memcpy(name, field + 5, length - 5);
    name[length - 5] = '\0';
    return IsUtf8(name);
}

}  // namespace

void FileNameOfEntry(const DirectoryEntry& entry, const char* raw, char* name, std::uint32_t size) {
    // Where names are not UTF-8 they are the system's own code page, as written.
    if (!os::kUtf8Text || (entry.flags & kFlagUtf8) != 0) {
        CopyText(name, raw, size);
    } else if (!UnicodePath(entry, raw, name, size)) {
        if (IsUtf8(raw) && !NamesInCodePage(entry.madeBy)) {
            CopyText(name, raw, size);
        } else {
            Utf8FromCodePage437(raw, name, size);
        }
    }
}

bool ListArchive() {
    // The Windows stub reads no arguments, so it is never asked for a list.
    if (!os::kTerminal) return false;
    ArchiveDirectory directory;
    bool whole = OpenDirectory(&directory);
    for (std::uint64_t i = 0; whole && i < directory.entries; ++i) {
        DirectoryEntry entry;
        char raw[258], name[3 * 257 + 1];
        whole = NextEntry(&directory, &entry, raw, sizeof raw);
        if (!whole) break;
        FileNameOfEntry(entry, raw, name, sizeof name);
        // The size right-aligned in ten places (a ZIP64 size may take up to twenty), two
        // blanks, the name as it may be shown.
        char line[20 + 2 + 4 * sizeof name] = "                      ";
        std::uint64_t size = LocalHeader.uncompressedSize;
        int places = 10;
        for (std::uint64_t s = size; s >= 10000000000ull; s /= 10) ++places;
        char* digit = line + places;
        do {
            *--digit = static_cast<char>('0' + size % 10);
            size /= 10;
        } while (size != 0);
        ShowableText(name, line + places + 2, sizeof line - places - 2);
        os::WriteLine(line);
    }
    CloseDirectory(&directory);
    if (!whole) os::ShowMessage("Error reading archive.", "Error..", os::kMbIconError);
    return whole;
}
