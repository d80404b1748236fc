#include "tools/package/zip_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <map>
#include <optional>
#include <random>
#include <set>

#include "tools/package/source_file.h"
#include "tools/package/zip_check.h"

namespace tovo_pack {

namespace fs = std::filesystem;

namespace {

// Zip application note: signatures of the local header, the central directory header,
// the end of central directory record, ZIP64's end record and its locator; "version
// needed" 2.0 for deflate and encryption, 4.5 for ZIP64 fields.
constexpr std::uint32_t kLocalSignature = 0x04034B50;
constexpr std::uint32_t kCentralSignature = 0x02014B50;
constexpr std::uint32_t kEndSignature = 0x06054B50;
constexpr std::uint32_t kZip64EndSignature = 0x06064B50;
constexpr std::uint32_t kLocatorSignature = 0x07064B50;
constexpr std::uint16_t kVersionNeeded = 20;
constexpr std::uint16_t kVersionZip64 = 45;
constexpr std::uint16_t kVersionMadeByUnix = 3 << 8;
constexpr std::uint16_t kMadeByVersion = 30;
// The ZIP64 extended information extra field; 0xFFFFFFFF (0xFFFF for counts) in a
// 32-bit field says the value is in ZIP64's fields.
constexpr std::uint16_t kZip64Field = 0x0001;
constexpr std::uint64_t kAllOnes32 = 0xFFFFFFFF;
constexpr std::uint64_t kAllOnes16 = 0xFFFF;
// The stub counts entries to 32 bits.
constexpr std::uint64_t kMostEntries = 0xFFFFFFFF;

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
void Put64(std::vector<std::uint8_t>& out, std::uint64_t v) {
    Put32(out, static_cast<std::uint32_t>(v));
    Put32(out, static_cast<std::uint32_t>(v >> 32));
}
// A 32-bit field of value, all ones when value needs ZIP64's field.
std::uint32_t Narrow(std::uint64_t value) {
    return static_cast<std::uint32_t>(std::min(value, kAllOnes32));
}

void DosTime(std::time_t t, std::uint16_t* time, std::uint16_t* date) {
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    if (local.tm_year < 80) {  // DOS times start in 1980
        local = std::tm{};
        local.tm_mday = 1;
        local.tm_year = 80;
    }
    *time = static_cast<std::uint16_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
    *date = static_cast<std::uint16_t>((local.tm_year - 80) << 9 | (local.tm_mon + 1) << 5 |
                                       local.tm_mday);
}

std::time_t ModifiedTime(const fs::path& path) {
    std::error_code ec;
    auto written = fs::last_write_time(path, ec);
    return ec ? std::time(nullptr)
              : std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
}

// For each folder entry, the newest time of the files named below it (0 for none, and
// for a file): a folder's own time is when its contents last changed on that disk,
// which a copy of the same files on another system does not keep.
std::vector<std::time_t> NewestBelow(const std::vector<ZipSource>& entries) {
    std::vector<std::time_t> newest(entries.size(), 0);
    std::map<std::string, std::size_t> folders;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].folder) folders.emplace(entries[i].name, i);
    }
    for (const ZipSource& e : entries) {
        if (e.folder) continue;
        const std::time_t time = ModifiedTime(e.path);
        for (std::size_t slash = e.name.find('/'); slash != std::string::npos;
             slash = e.name.find('/', slash + 1)) {
            const auto folder = folders.find(e.name.substr(0, slash + 1));
            if (folder != folders.end())
                newest[folder->second] = std::max(newest[folder->second], time);
        }
    }
    return newest;
}

// The input as an absolute path without "." or ".." parts and without a trailing
// separator, so that "pictures/", "./pictures" and "." name a folder by its own name.
fs::path NamedPath(const fs::path& input) {
    std::error_code ec;
    fs::path path = fs::absolute(input, ec).lexically_normal();
    if (!path.has_filename()) path = path.parent_path();
    return path;
}

bool Collect(const fs::path& given, std::vector<ZipSource>* sources, std::string* error) {
    std::error_code ec;
    const fs::path input = NamedPath(given);
    if (input.filename().empty()) {
        *error = "cannot pack " + given.string() + ": it has no name to give the entries";
        return false;
    }
    if (fs::is_directory(input, ec)) {
        const std::string prefix = input.filename().generic_string() + "/";
        sources->push_back({prefix, input, true, {}, {}});
        std::vector<ZipSource> below;
        if (!CollectFolderContents(input, &below, error)) return false;
        for (ZipSource& s : below) {
            s.name.insert(0, prefix);
            sources->push_back(std::move(s));
        }
        return true;
    }
    ZipSource file{input.filename().string(), input, false, {}, {}};
    if (!CheckPackableFile(input, {}, &file.identity, error)) return false;
    sources->push_back(std::move(file));
    return true;
}

// True when name holds bytes above ASCII that form UTF-8; such names get general-purpose
// flag bit 11, which tells readers the name is UTF-8 and not code page 437.
bool IsUtf8BeyondAscii(const std::string& name) {
    bool beyond = false;
    for (std::size_t i = 0; i < name.size();) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        const std::size_t length = c < 0x80                ? 1
                                   : c >= 0xC2 && c < 0xE0 ? 2
                                   : c >= 0xE0 && c < 0xF0 ? 3
                                   : c >= 0xF0 && c < 0xF5 ? 4
                                                           : 0;
        if (length == 0 || i + length > name.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(name[i + k]) & 0xC0) != 0x80) return false;
        }
        beyond = beyond || length > 1;
        i += length;
    }
    return beyond;
}

// Traditional PKWARE encryption as the zip application note describes it.
class ZipCrypto {
  public:
    explicit ZipCrypto(const std::string& password) {
        for (unsigned char c : password) Update(c);
    }
    std::uint8_t Encrypt(std::uint8_t plain) {
        const std::uint32_t t = (key2_ | 2) & 0xFFFF;
        const std::uint8_t cipher = plain ^ static_cast<std::uint8_t>((t * (t ^ 1)) >> 8);
        Update(plain);
        return cipher;
    }

  private:
    static std::uint32_t Crc(std::uint32_t crc, std::uint8_t b) {
        return static_cast<std::uint32_t>(crc32(crc ^ 0xFFFFFFFF, &b, 1)) ^ 0xFFFFFFFF;
    }
    void Update(std::uint8_t c) {
        key0_ = Crc(key0_, c);
        key1_ = (key1_ + (key0_ & 0xFF)) * 134775813 + 1;
        key2_ = Crc(key2_, static_cast<std::uint8_t>(key1_ >> 24));
    }
    std::uint32_t key0_ = 0x12345678, key1_ = 0x23456789, key2_ = 0x34567890;
};

// Reading and writing an entry's data a piece at a time keeps packing a file of any
// size in this much memory.
constexpr std::size_t kPiece = 64 * 1024;

// An entry's data on its way into the package, encrypted when a password is set.
class DataWriter {
  public:
    DataWriter(PackageOutput* out, ZipCrypto* crypto) : out_(out), crypto_(crypto) {}

    bool Write(const std::uint8_t* data, std::size_t size, std::string* error) {
        if (crypto_ != nullptr) {
            sealed_.resize(size);
            for (std::size_t i = 0; i < size; ++i) sealed_[i] = crypto_->Encrypt(data[i]);
            data = sealed_.data();
        }
        if (!out_->Append(data, size)) {
            *error = out_->Error();
            return false;
        }
        written_ += size;
        return true;
    }
    std::uint64_t Written() const { return written_; }

  private:
    PackageOutput* out_;
    ZipCrypto* crypto_;
    std::uint64_t written_ = 0;
    std::vector<std::uint8_t> sealed_;
};

std::string Grew(const fs::path& path) {
    return "cannot pack " + path.string() + ": it grew to 4 GiB while it was packed";
}

// Reads the next piece of file, counting it into *size and *crc; the count read, 0 at
// the end, -1 with a message in error. largest is the size the entry's local header has
// room for.
long ReadPiece(SourceFile& file, const fs::path& path, std::uint64_t largest, std::uint8_t* piece,
               std::uint64_t* size, std::uint32_t* crc, std::string* error) {
    const long n = file.Read(piece, kPiece);
    if (n < 0) {
        *error = "cannot read " + path.string() + ": " + std::strerror(errno);
        return -1;
    }
    *size += static_cast<std::uint64_t>(n);
    // The file may have grown since its size was looked at, past what a local header
    // without ZIP64's field holds.
    if (*size > largest) {
        *error = Grew(path);
        return -1;
    }
    *crc = static_cast<std::uint32_t>(crc32(*crc, piece, static_cast<uInt>(n)));
    return n;
}

// The CRC of the whole file, read once before it is packed.
bool CrcOf(SourceFile& file, const fs::path& path, std::uint32_t* crc, std::string* error) {
    std::vector<std::uint8_t> piece(kPiece);
    std::uint64_t size = 0;
    *crc = 0;
    for (long n; (n = ReadPiece(file, path, UINT64_MAX, piece.data(), &size, crc, error)) != 0;) {
        if (n < 0) return false;
    }
    if (file.Rewind()) return true;
    *error = "cannot read " + path.string() + ": " + std::strerror(errno);
    return false;
}

// Copies file into out as it is (method 0), counting its size and CRC.
bool Store(SourceFile& file, const fs::path& path, std::uint64_t largest, DataWriter& out,
           std::uint64_t* size, std::uint32_t* crc, std::string* error) {
    std::vector<std::uint8_t> piece(kPiece);
    for (long n; (n = ReadPiece(file, path, largest, piece.data(), size, crc, error)) != 0;) {
        if (n < 0 || !out.Write(piece.data(), static_cast<std::size_t>(n), error)) return false;
    }
    return true;
}

// Deflates file into out (method 8, raw deflate), counting its size and CRC.
bool Deflate(SourceFile& file, const fs::path& path, std::uint64_t largest, int level,
             DataWriter& out, std::uint64_t* size, std::uint32_t* crc, std::string* error) {
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
        *error = "cannot deflate " + path.string();
        return false;
    }
    struct End {
        z_stream* z;
        ~End() { deflateEnd(z); }
    } end{&z};
    std::vector<std::uint8_t> piece(kPiece), packed(kPiece);
    for (int flush = Z_NO_FLUSH; flush != Z_FINISH;) {
        const long n = ReadPiece(file, path, largest, piece.data(), size, crc, error);
        if (n < 0) return false;
        flush = n == 0 ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = piece.data();
        z.avail_in = static_cast<uInt>(n);
        do {
            z.next_out = packed.data();
            z.avail_out = static_cast<uInt>(packed.size());
            if (deflate(&z, flush) == Z_STREAM_ERROR) {
                *error = "cannot deflate " + path.string();
                return false;
            }
            if (!out.Write(packed.data(), packed.size() - z.avail_out, error)) return false;
        } while (z.avail_out == 0);
    }
    return true;
}

// Fields of a local or central header.
struct Header {
    std::uint16_t flags = 0, method = 0, dosTime = 0, dosDate = 0;
    std::uint32_t crc = 0, unixMode = 0;
    std::uint64_t packedSize = 0, size = 0, offset = 0;
    // The local header carries both sizes in ZIP64's field. It is written before the
    // data, so this is chosen from the file's size, for any size the data might reach.
    bool localZip64 = false;
};

// Writes a header. The local one carries ZIP64's field when h.localZip64 says so, with
// both sizes; the central one carries it for the sizes and the offset that do not fit
// their 32-bit fields, in that order. An entry without ZIP64's field is written as it
// always was.
void PutHeader(std::vector<std::uint8_t>& out, const Header& h, const std::string& name,
               bool isCentral) {
    std::vector<std::uint8_t> wide;
    std::uint64_t size = h.size, packedSize = h.packedSize, offset = h.offset;
    if (!isCentral && h.localZip64) {
        Put64(wide, size);
        Put64(wide, packedSize);
        size = packedSize = kAllOnes32;
    } else if (isCentral) {
        for (const std::uint64_t value : {size, packedSize, offset}) {
            if (value >= kAllOnes32) Put64(wide, value);
        }
    }
    std::vector<std::uint8_t> extra;
    if (!wide.empty()) {
        Put16(extra, kZip64Field);
        Put16(extra, static_cast<std::uint32_t>(wide.size()));
        extra.insert(extra.end(), wide.begin(), wide.end());
    }
    const std::uint16_t needed = extra.empty() && !h.localZip64 ? kVersionNeeded : kVersionZip64;
    Put32(out, isCentral ? kCentralSignature : kLocalSignature);
    if (isCentral) Put16(out, kVersionMadeByUnix | std::max(kMadeByVersion, needed));
    Put16(out, needed);
    Put16(out, h.flags);
    Put16(out, h.method);
    Put16(out, h.dosTime);
    Put16(out, h.dosDate);
    Put32(out, h.crc);
    Put32(out, Narrow(packedSize));
    Put32(out, Narrow(size));
    Put16(out, static_cast<std::uint32_t>(name.size()));
    Put16(out, static_cast<std::uint32_t>(extra.size()));
    if (isCentral) {
        Put16(out, 0);  // comment
        Put16(out, 0);  // disk
        Put16(out, 0);  // internal attributes
        Put32(out, h.unixMode << 16);
        Put32(out, Narrow(offset));
    }
    out.insert(out.end(), name.begin(), name.end());
    out.insert(out.end(), extra.begin(), extra.end());
}

// Where the CRC and sizes lie in a local header, and ZIP64's sizes behind the name and
// the field's own four bytes: they are written there once the entry's data is behind it.
constexpr std::uint64_t kLocalCrcOffset = 14;
constexpr std::uint64_t kLocalHeaderSize = 30, kFieldHeaderSize = 4;

// The most data a file of size bytes may become: deflate's stored blocks add five bytes
// per 16 KiB at worst (2,048 bytes leave room to spare), encryption twelve.
std::uint64_t LargestPacked(std::uint64_t size) {
    return size + (size >> 11) + 64 + 12;
}

// Names every entry may take: not two under one name, and each one the stub writes.
bool CheckNames(const std::vector<ZipSource>& entries, const ZipOptions& options,
                std::string* error) {
    if (entries.size() > kMostEntries) {
        *error = "too many entries: the stub extracts at most 4294967295";
        return false;
    }
    // Two entries under one name (two inputs of the same name, or a file and a folder
    // such as the player run.exe and a folder run.exe/) extract as one of them only.
    std::set<std::string> names;
    for (const ZipSource& e : entries) {
        const std::string name = e.folder ? e.name.substr(0, e.name.size() - 1) : e.name;
        if (!names.insert(name).second) {
            *error = "two entries would be named " + name + " (" + e.path.string() + ")";
            return false;
        }
        // An unmarked name is read as code page 437, so a name that is neither ASCII
        // nor UTF-8 would come out as other characters.
        if (!options.names_as_given && !IsUtf8BeyondAscii(e.name) &&
            std::any_of(e.name.begin(), e.name.end(), [](char c) { return c & 0x80; })) {
            *error = "cannot pack " + e.path.string() + ": its name is not UTF-8";
            return false;
        }
        if (const char* reason = RefusedNameReason(e.name)) {
            *error = "the entry \"" + e.name + "\" has a name the stub refuses: " + reason;
            return false;
        }
    }
    return true;
}

// Opens the file of entry e (a folder has none) and fills *h with its mode and time,
// and whether its local header needs ZIP64 sizes. folder_time, when not 0, is a folder
// entry's time (uniform_attributes).
bool OpenEntry(const ZipSource& e, const ZipOptions& options, std::time_t folder_time,
               SourceFile* file, Header* h, std::string* error) {
    std::time_t modified = 0;
    if (e.folder) {
        std::error_code ec;
        const auto mode = options.uniform_attributes
                              ? 0755u
                              : static_cast<std::uint32_t>(fs::status(e.path, ec).permissions());
        h->unixMode = mode | 0040000u;
        modified = folder_time != 0 ? folder_time : ModifiedTime(e.path);
    } else {
        if (!file->Open(e.path, e.identity, e.within, error)) return false;
        h->localZip64 = LargestPacked(file->Size()) > kLargestEntry;
        const std::string name = e.name.substr(e.name.rfind('/') + 1);
        h->unixMode =
            (options.uniform_attributes ? ModeByName(name) : file->Permissions()) | 0100000u;
        modified = file->ModifiedTime();
    }
    DosTime(modified, &h->dosTime, &h->dosDate);
    return true;
}

// The encryption header ends with the CRC's top byte, which the stub checks the
// password against.
bool WriteEncryptionHeader(DataWriter& data, std::random_device& random, std::uint32_t crc,
                           std::string* error) {
    std::uint8_t check[12];
    for (int i = 0; i < 11; ++i) check[i] = random() & 0xFF;
    check[11] = static_cast<std::uint8_t>(crc >> 24);
    return data.Write(check, sizeof check, error);
}

// The entry's data, stored or deflated, through data; *h receives its CRC and sizes.
bool PackData(const ZipSource& e, const ZipOptions& options, SourceFile& file, DataWriter& data,
              Header* h, std::string* error) {
    std::uint64_t size = 0;
    const std::uint64_t largest = h->localZip64 ? UINT64_MAX : kLargestEntry;
    if (!e.folder) {
        const bool packed =
            h->method == 8
                ? Deflate(file, e.path, largest, options.level, data, &size, &h->crc, error)
                : Store(file, e.path, largest, data, &size, &h->crc, error);
        if (!packed) return false;
    }
    if (data.Written() > largest) {
        *error = Grew(e.path);
        return false;
    }
    h->size = size;
    h->packedSize = data.Written();
    return true;
}

// Writes the CRC and sizes of *h into the local header at h.offset, once the entry's
// data is behind it.
bool PatchLocalHeader(PackageOutput* out, const std::string& name, const Header& h,
                      std::string* error) {
    std::vector<std::uint8_t> crc, sizes;
    Put32(crc, h.crc);
    if (h.localZip64) {
        Put64(sizes, h.size);
        Put64(sizes, h.packedSize);
    } else {
        Put32(crc, static_cast<std::uint32_t>(h.packedSize));
        Put32(crc, static_cast<std::uint32_t>(h.size));
    }
    if (!out->Patch(h.offset + kLocalCrcOffset, crc.data(), crc.size()) ||
        !out->Patch(h.offset + kLocalHeaderSize + name.size() + kFieldHeaderSize, sizes.data(),
                    sizes.size())) {
        *error = out->Error();
        return false;
    }
    return true;
}

// Writes one entry's local header and data into out, and fills *h for its central
// header; its offset counts from the start of out.
bool WriteEntry(const ZipSource& e, const ZipOptions& options, std::time_t folder_time,
                std::random_device& random, PackageOutput* out, Header* h, std::string* error) {
    SourceFile file;
    if (!OpenEntry(e, options, folder_time, &file, h, error)) return false;
    h->offset = out->Position();
    h->method = e.folder || options.store || file.Size() == 0 ? 0 : 8;
    h->flags = !options.names_as_given && IsUtf8BeyondAscii(e.name) ? 0x0800 : 0;
    const bool encrypt = !options.password.empty() && !e.folder;
    // The CRC must be known before the data is written, for the encryption header.
    std::uint32_t crcBefore = 0;
    if (encrypt) {
        h->flags |= 1;
        if (!CrcOf(file, e.path, &crcBefore, error)) return false;
    }
    std::vector<std::uint8_t> local;
    PutHeader(local, *h, e.name, false);
    if (!out->Append(local.data(), local.size())) {
        *error = out->Error();
        return false;
    }
    std::optional<ZipCrypto> crypto;
    if (encrypt) crypto.emplace(options.password);
    DataWriter data(out, crypto ? &*crypto : nullptr);
    if (encrypt && !WriteEncryptionHeader(data, random, crcBefore, error)) return false;
    if (!PackData(e, options, file, data, h, error)) return false;
    if (encrypt && h->crc != crcBefore) {
        *error = "cannot pack " + e.path.string() + ": it changed while it was packed";
        return false;
    }
    return PatchLocalHeader(out, e.name, *h, error);
}

}  // namespace

bool CollectSources(const std::vector<fs::path>& inputs, std::vector<ZipSource>* sources,
                    std::string* error) {
    for (const fs::path& input : inputs) {
        if (!Collect(input, sources, error)) return false;
    }
    return true;
}

bool CollectFolderContents(const fs::path& folder, std::vector<ZipSource>* sources,
                           std::string* error) {
    const std::size_t before = sources->size();
    return ListFolderContents(folder, sources, error) &&
           CheckPackableSources(sources, before, error);
}

bool ListFolderContents(const fs::path& folder, std::vector<ZipSource>* sources,
                        std::string* error) {
    std::error_code ec;
    const fs::path base = NamedPath(folder);
    std::vector<fs::path> below;
    for (auto it = fs::recursive_directory_iterator(base, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        // A link to a folder would be packed as an empty folder: its contents are not
        // walked, and following it could leave the folder or loop. It is refused before
        // the walk would go into it (on Windows the run-time walks into junctions).
        if (IsLinkToFolder(it->path())) {
            *error = "cannot pack " + it->path().string() + ": it is a link to a folder";
            return false;
        }
        below.push_back(it->path());
    }
    if (ec) {
        *error = "cannot read the folder " + folder.string() + ": " + ec.message();
        return false;
    }
    std::sort(below.begin(), below.end());
    const fs::path within = fs::canonical(base, ec);
    for (const fs::path& p : below) {
        // Named by the path as given, not by where links lead.
        ZipSource s{
            p.lexically_relative(base).generic_string(), p, fs::is_directory(p, ec), {}, within};
        if (s.folder) s.name += "/";
        sources->push_back(std::move(s));
    }
    return true;
}

bool CheckPackableSources(std::vector<ZipSource>* sources, std::size_t from, std::string* error) {
    for (std::size_t i = from; i < sources->size(); ++i) {
        ZipSource& s = (*sources)[i];
        if (!s.folder && !CheckPackableFile(s.path, s.within, &s.identity, error)) return false;
    }
    return true;
}

bool WriteZipOf(const std::vector<ZipSource>& entries, const ZipOptions& options,
                PackageOutput* out, std::string* error, const ZipProgress& progress) {
    if (!CheckNames(entries, options, error)) return false;
    std::vector<std::uint8_t> central;
    std::random_device random;
    const std::vector<std::time_t> folder_times =
        options.uniform_attributes ? NewestBelow(entries) : std::vector<std::time_t>();
    for (const ZipSource& e : entries) {
        const std::size_t index = static_cast<std::size_t>(&e - entries.data());
        if (progress) progress(index, entries.size(), e.name);
        Header h;
        const std::time_t folder_time = folder_times.empty() ? 0 : folder_times[index];
        if (!WriteEntry(e, options, folder_time, random, out, &h, error)) return false;
        PutHeader(central, h, e.name, true);
    }
    if (progress) progress(entries.size(), entries.size(), {});
    const std::uint64_t count = entries.size();
    const std::uint64_t centralOffset = out->Position();
    const std::uint64_t centralSize = central.size();
    // A count, size or offset too large for the end record goes into ZIP64's end record,
    // found through its locator right before the end record, whose field then says all
    // ones.
    if (count >= kAllOnes16 || centralSize >= kAllOnes32 || centralOffset >= kAllOnes32) {
        const std::uint64_t zip64End = centralOffset + centralSize;
        Put32(central, kZip64EndSignature);
        Put64(central, 44);  // the record's size after this field
        Put16(central, kVersionMadeByUnix | kVersionZip64);
        Put16(central, kVersionZip64);
        Put32(central, 0);  // this disk
        Put32(central, 0);  // the directory's disk
        Put64(central, count);
        Put64(central, count);
        Put64(central, centralSize);
        Put64(central, centralOffset);
        Put32(central, kLocatorSignature);
        Put32(central, 0);  // the ZIP64 end record's disk
        Put64(central, zip64End);
        Put32(central, 1);  // disks in all
    }
    Put32(central, kEndSignature);
    Put16(central, 0);
    Put16(central, 0);
    Put16(central, static_cast<std::uint32_t>(std::min(count, kAllOnes16)));
    Put16(central, static_cast<std::uint32_t>(std::min(count, kAllOnes16)));
    Put32(central, Narrow(centralSize));
    Put32(central, Narrow(centralOffset));
    Put16(central, 0);
    if (!out->Append(central.data(), central.size())) {
        *error = out->Error();
        return false;
    }
    return true;
}

}  // namespace tovo_pack
