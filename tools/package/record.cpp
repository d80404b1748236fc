/*
 * Serializes a Record as the three signature letters, the flag byte, spare as two little-endian
 * bytes and a two-byte size filled in last, then each text as a length byte and its bytes, then
 * padding zeros.
 */
#include "tools/package/record.h"

namespace tovo_pack {

bool EncodeRecord(const Record& record, std::vector<std::uint8_t>* out, std::string* error) {
    struct Field {
        const char* option;
        const std::string* text;
    };
    const Field fields[] = {{"--caption", &record.caption},
                            {"--folder", &record.defaultFolder},
                            {"--command", &record.command},
                            {"--message", &record.startupMessage}};
    std::vector<std::uint8_t> bytes = {kRecordSignature[0],
                                       kRecordSignature[1],
                                       kRecordSignature[2],
                                       record.flags,
                                       static_cast<std::uint8_t>(record.spare & 0xFF),
                                       static_cast<std::uint8_t>(record.spare >> 8),
                                       0,
                                       0};
    for (const Field& f : fields) {
        // A text over 255 bytes cannot be counted by its single length byte, so encoding stops and
        // out is left untouched.
        if (f.text->size() > 255) {
            *error = std::string(f.option) + " is " + std::to_string(f.text->size()) +
                     " bytes long; the record holds at most 255 bytes per text";
            return false;
        }
        bytes.push_back(static_cast<std::uint8_t>(f.text->size()));
        bytes.insert(bytes.end(), f.text->begin(), f.text->end());
    }
    bytes.insert(bytes.end(), record.padding, 0);
    if (bytes.size() > 0xFFFF) {
        *error = "the record is " + std::to_string(bytes.size()) +
                 " bytes long; its size field holds at most 65535";
        return false;
    }
    // The size counts the whole record, header included: with four empty texts and no padding it
    // is 8 + 4 = 12, stored as the bytes 12 and 0.
    bytes[6] = static_cast<std::uint8_t>(bytes.size() & 0xFF);
    bytes[7] = static_cast<std::uint8_t>(bytes.size() >> 8);
    *out = std::move(bytes);
    return true;
}

}  // namespace tovo_pack
