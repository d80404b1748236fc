/*
 * Turns a show's sounds and music into base64 data: URLs inside JSON quotes. MediaOfFile describes
 * a checked file of the pages' folder and MediaOfBytes describes bytes made in memory. DataUrlSize
 * predicts the exact length of each URL before anything is written. WriteDataUrl then emits that
 * same length: it encodes in-memory bytes at once, and it streams a file in 48 KiB pieces through
 * Base64, refusing a file that was swapped, shrank or grew since it was collected.
 */
#include "compiler/web/embedded_media.h"

#include <vector>

namespace quom::web {

namespace fs = std::filesystem;

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// A file is read 48 KiB at a time: a multiple of 3, so that its pieces' base64 joins
// into the base64 of the whole.
constexpr std::size_t kPiece = 3 * 16 * 1024;

// The opening JSON quote, the scheme and the media type, as in "data:audio/wav;base64,.
std::string Prefix(const EmbeddedMedia& media) {
    return "\"data:" + media.type + ";base64,";
}

// Rounds up to whole 3-byte groups, each giving 4 characters; 10 bytes give (12)/3*4 = 16.
std::uint64_t Base64Size(std::uint64_t bytes) {
    return (bytes + 2) / 3 * 4;
}

}  // namespace

std::string Base64(const std::uint8_t* bytes, std::size_t size) {
    std::string out;
    out.reserve(Base64Size(size));
    std::size_t i = 0;
    // Each full group of 3 bytes forms 24 bits, read out as four 6-bit indices, highest first.
    for (; i + 3 <= size; i += 3) {
        const std::uint32_t v = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
        for (int shift : {18, 12, 6, 0}) out += kAlphabet[(v >> shift) & 63];
    }
    // A remainder of one byte gives two characters and "=="; a remainder of two bytes gives three
    // characters and "=".
    if (i < size) {
        const bool two = i + 1 < size;
        const std::uint32_t v = bytes[i] << 16 | (two ? bytes[i + 1] << 8 : 0);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += two ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

bool MediaOfFile(const fs::path& file, const fs::path& root, const char* type, EmbeddedMedia* media,
                 std::string* error) {
    std::error_code ec;
    media->type = type;
    media->file = file;
    media->within = fs::canonical(root, ec);
    // CheckPackableFile fills identity, which WriteDataUrl later reopens the file by.
    if (!tovo_pack::CheckPackableFile(file, root, &media->identity, error)) return false;
    // This size is what DataUrlSize counts and what WriteDataUrl requires the file still to have.
    media->size = fs::file_size(file, ec);
    if (ec) {
        *error = "cannot read " + file.string() + ": " + ec.message();
        return false;
    }
    return true;
}

EmbeddedMedia MediaOfBytes(const char* type, std::string bytes) {
    EmbeddedMedia media;
    media.type = type;
    media.size = bytes.size();
    media.bytes = std::move(bytes);
    return media;
}

// Prefix, base64 and the closing quote. For "audio/wav" of 10 bytes that is 23 + 16 + 1 = 40.
std::uint64_t DataUrlSize(const EmbeddedMedia& media) {
    return Prefix(media).size() + Base64Size(media.size) + 1;
}

bool WriteDataUrl(const EmbeddedMedia& media, tovo_pack::PackageOutput* out, std::string* error,
                  const WrittenBytes& written) {
    auto append = [&](const std::string& text) {
        if (out->Append(text.data(), text.size())) return true;
        *error = out->Error();
        return false;
    };
    if (!append(Prefix(media))) return false;
    // An empty file path marks in-memory bytes, which are encoded in one piece.
    if (media.file.empty()) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(media.bytes.data());
        return append(Base64(bytes, media.bytes.size())) && append("\"");
    }
    tovo_pack::SourceFile file;
    // Reopening by the identity and the folder found at collection refuses a file replaced since.
    if (!file.Open(media.file, media.identity, media.within, error)) return false;
    if (file.Size() != media.size) {
        *error = "cannot read " + media.file.string() + ": it changed while the HTML file was made";
        return false;
    }
    std::vector<std::uint8_t> piece(kPiece);
    std::uint64_t done = 0;
    while (done < media.size) {
        // A full piece unless the file ends, so that only the last one is padded.
        std::size_t filled = 0;
        const std::size_t wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, media.size - done));
        // A read may return fewer bytes than asked, so reading repeats until the piece is full.
        // Zero means the file ended early, and a negative result means the read failed.
        while (filled < wanted) {
            const long n = file.Read(piece.data() + filled, wanted - filled);
            if (n <= 0) {
                *error = "cannot read " + media.file.string() +
                         (n < 0 ? ": a read failed" : ": it became shorter while it was read");
                return false;
            }
            filled += static_cast<std::size_t>(n);
        }
        if (!append(Base64(piece.data(), filled))) return false;
        done += filled;
        // written is told how many bytes of the file have been read, not the output's length.
        if (written) written(done);
    }
    // After size bytes, any further byte means the file grew, which would break the size
    // DataUrlSize predicted.
    std::uint8_t more;
    if (file.Read(&more, 1) != 0) {
        *error = "cannot read " + media.file.string() + ": it grew while it was read";
        return false;
    }
    return append("\"");
}

}  // namespace quom::web
