#include "zip_writer.h"

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <random>
#include <set>

namespace tovo_pack {

namespace fs = std::filesystem;

namespace {

// Zip application note: signatures of the local header, the central directory header
// and the end of central directory record; "version needed" 2.0 for deflate and
// encryption.
constexpr std::uint32_t kLocalSignature = 0x04034B50;
constexpr std::uint32_t kCentralSignature = 0x02014B50;
constexpr std::uint32_t kEndSignature = 0x06054B50;
constexpr std::uint16_t kVersionNeeded = 20;
constexpr std::uint16_t kVersionMadeByUnix = (3 << 8) | 30;

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

void DosTimeOf(const fs::path& path, std::uint16_t* time, std::uint16_t* date) {
    std::error_code ec;
    auto written = fs::last_write_time(path, ec);
    std::time_t t =
        ec ? std::time(nullptr)
           : std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
    std::tm local{};
    localtime_r(&t, &local);
    if (local.tm_year < 80) {  // DOS times start in 1980
        local = std::tm{};
        local.tm_mday = 1;
        local.tm_year = 80;
    }
    *time = static_cast<std::uint16_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
    *date = static_cast<std::uint16_t>((local.tm_year - 80) << 9 | (local.tm_mon + 1) << 5 |
                                       local.tm_mday);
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
        sources->push_back({prefix, input, true});
        std::vector<ZipSource> below;
        if (!CollectFolderContents(input, &below, error)) return false;
        for (ZipSource& s : below) {
            s.name.insert(0, prefix);
            sources->push_back(std::move(s));
        }
        return true;
    }
    if (fs::is_regular_file(input, ec)) {
        sources->push_back({input.filename().string(), input, false});
        return true;
    }
    *error = "cannot read " + given.string();
    return false;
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

bool Deflate(const std::vector<std::uint8_t>& in, int level, std::vector<std::uint8_t>* out) {
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    out->resize(deflateBound(&z, in.size()));
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out->data();
    z.avail_out = static_cast<uInt>(out->size());
    const int rc = deflate(&z, Z_FINISH);
    out->resize(z.total_out);
    deflateEnd(&z);
    return rc == Z_STREAM_END;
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

}  // namespace

bool ReadAll(const fs::path& path, std::vector<std::uint8_t>* data) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    data->resize(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    return static_cast<bool>(
        in.read(reinterpret_cast<char*>(data->data()), static_cast<std::streamsize>(data->size())));
}

bool CollectSources(const std::vector<fs::path>& inputs, std::vector<ZipSource>* sources,
                    std::string* error) {
    for (const fs::path& input : inputs) {
        if (!Collect(input, sources, error)) return false;
    }
    return true;
}

bool CollectFolderContents(const fs::path& folder, std::vector<ZipSource>* sources,
                           std::string* error) {
    std::error_code ec;
    const fs::path base = NamedPath(folder);
    std::vector<fs::path> below;
    for (auto it = fs::recursive_directory_iterator(base, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        below.push_back(it->path());
    }
    if (ec) {
        *error = "cannot read the folder " + folder.string() + ": " + ec.message();
        return false;
    }
    std::sort(below.begin(), below.end());
    for (const fs::path& p : below) {
        // A link to a folder would be packed as an empty folder: its contents are not
        // walked, and following it could leave the folder or loop.
        if (fs::is_symlink(p, ec) && fs::is_directory(p, ec)) {
            *error = "cannot pack " + p.string() + ": it is a link to a folder";
            return false;
        }
        // Named by the path as given, not by where links lead.
        const bool isFolder = fs::is_directory(p, ec);
        std::string name = p.lexically_relative(base).generic_string();
        if (isFolder) name += "/";
        sources->push_back({std::move(name), p, isFolder});
    }
    return true;
}

bool BuildZip(const std::vector<fs::path>& inputs, const ZipOptions& options,
              std::vector<std::uint8_t>* zip, std::string* error) {
    std::vector<ZipSource> sources;
    return CollectSources(inputs, &sources, error) && BuildZipOf(sources, options, zip, error);
}

bool BuildZipOf(const std::vector<ZipSource>& entries, const ZipOptions& options,
                std::vector<std::uint8_t>* zip, std::string* error, const ZipProgress& progress) {
    if (entries.size() > 0xFFFF) {
        *error = "too many entries for a zip archive without its 64-bit extension";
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
    }
    std::vector<std::uint8_t> central;
    std::random_device random;
    std::error_code ec;
    for (const ZipSource& e : entries) {
        if (progress)
            progress(static_cast<std::size_t>(&e - entries.data()), entries.size(), e.name);
        std::vector<std::uint8_t> data, packed;
        if (!e.folder && !ReadAll(e.path, &data)) {
            *error = "cannot read " + e.path.string();
            return false;
        }
        // Sizes and checksums of an archive without its 64-bit extension count to 32
        // bits; a larger file would be packed cut short without a word.
        if (data.size() >= 0xFFFFFFFFu) {
            *error = e.path.string() + " is 4 GiB or larger; a package holds smaller files only";
            return false;
        }
        std::uint16_t dosTime = 0, dosDate = 0;
        DosTimeOf(e.path, &dosTime, &dosDate);
        const std::uint32_t unixMode =
            static_cast<std::uint32_t>(fs::status(e.path, ec).permissions()) |
            (e.folder ? 0040000u : 0100000u);
        const std::uint32_t crc =
            static_cast<std::uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size())));
        std::uint16_t method = 0;
        if (!options.store && !data.empty()) {
            if (!Deflate(data, options.level, &packed)) {
                *error = "cannot deflate " + e.path.string();
                return false;
            }
            method = 8;
        } else {
            packed = data;
        }
        const bool utf8 = !options.names_as_given && IsUtf8BeyondAscii(e.name);
        // An unmarked name is read as code page 437, so a name that is neither ASCII
        // nor UTF-8 would come out as other characters.
        if (!utf8 && !options.names_as_given &&
            std::any_of(e.name.begin(), e.name.end(), [](char c) { return c & 0x80; })) {
            *error = "cannot pack " + e.path.string() + ": its name is not UTF-8";
            return false;
        }
        std::uint16_t flags = utf8 ? 0x0800 : 0;
        const bool encrypt = !options.password.empty() && !e.folder;
        if (encrypt) {
            flags |= 1;
            ZipCrypto crypto(options.password);
            std::vector<std::uint8_t> sealed;
            for (int i = 0; i < 11; ++i) sealed.push_back(crypto.Encrypt(random() & 0xFF));
            sealed.push_back(crypto.Encrypt(crc >> 24));  // the password check byte
            for (std::uint8_t b : packed) sealed.push_back(crypto.Encrypt(b));
            packed.swap(sealed);
        }
        if (zip->size() + packed.size() + 1024 > 0xFFFFFFF0u) {
            *error = "archive larger than 4 GiB";
            return false;
        }
        const std::uint32_t offset = static_cast<std::uint32_t>(zip->size());
        auto header = [&](std::vector<std::uint8_t>& out, bool isCentral) {
            Put32(out, isCentral ? kCentralSignature : kLocalSignature);
            if (isCentral) Put16(out, kVersionMadeByUnix);
            Put16(out, kVersionNeeded);
            Put16(out, flags);
            Put16(out, method);
            Put16(out, dosTime);
            Put16(out, dosDate);
            Put32(out, crc);
            Put32(out, static_cast<std::uint32_t>(packed.size()));
            Put32(out, static_cast<std::uint32_t>(data.size()));
            Put16(out, static_cast<std::uint32_t>(e.name.size()));
            Put16(out, 0);  // extra field
            if (isCentral) {
                Put16(out, 0);  // comment
                Put16(out, 0);  // disk
                Put16(out, 0);  // internal attributes
                Put32(out, unixMode << 16);
                Put32(out, offset);
            }
            out.insert(out.end(), e.name.begin(), e.name.end());
        };
        header(*zip, false);
        zip->insert(zip->end(), packed.begin(), packed.end());
        header(central, true);
    }
    if (progress) progress(entries.size(), entries.size(), {});
    const std::uint32_t centralOffset = static_cast<std::uint32_t>(zip->size());
    zip->insert(zip->end(), central.begin(), central.end());
    Put32(*zip, kEndSignature);
    Put16(*zip, 0);
    Put16(*zip, 0);
    Put16(*zip, static_cast<std::uint32_t>(entries.size()));
    Put16(*zip, static_cast<std::uint32_t>(entries.size()));
    Put32(*zip, static_cast<std::uint32_t>(central.size()));
    Put32(*zip, centralOffset);
    Put16(*zip, 0);
    return true;
}

}  // namespace tovo_pack
