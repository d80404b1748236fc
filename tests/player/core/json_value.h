// Just enough of JSON to read the shared statement cases: objects, arrays, strings,
// numbers, true, false and null. A malformed file throws std::runtime_error with the
// offset where reading stopped.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quom_test {

// A parsed value: kind says which of the other fields holds the content, and the rest keep their
// defaults, so a string's items and members stay empty.
struct JsonValue {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string text;  // UTF-8
    std::vector<JsonValue> items;
    // Object members are sorted by name. A name repeated in the text keeps only its last value,
    // because ReadValue assigns over the earlier one.
    std::map<std::string, JsonValue> members;

    // The member named name, or null when there is none.
    const JsonValue& operator[](const std::string& name) const {
        // A function-local static, so the returned reference stays valid after the call. Lookups
        // on arrays, strings and other non-objects also land here, since their members are empty.
        static const JsonValue kNull;
        const auto found = members.find(name);
        return found == members.end() ? kNull : found->second;
    }
    bool is_null() const { return kind == Kind::Null; }
};

class JsonReader {
  public:
    // The reader keeps only a view, so the text must outlive the reader.
    explicit JsonReader(std::string_view text) : text_(text) {}

    JsonValue ReadDocument() {
        JsonValue value = ReadValue();
        SkipBlanks();
        // Only blanks may follow the value: for "[1] x", at_ is 3 after the array, blanks take it
        // to 4, and the error names offset 4.
        if (at_ != text_.size()) Fail("text after the value");
        return value;
    }

  private:
    // Every parse error goes through here, so each message ends with the offset at_ held when
    // reading stopped.
    [[noreturn]] void Fail(const char* what) const {
        throw std::runtime_error(std::string(what) + " at offset " + std::to_string(at_));
    }
    void SkipBlanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' ||
                                      text_[at_] == '\r' || text_[at_] == '\t')) {
            ++at_;
        }
    }
    bool Take(char c) {
        SkipBlanks();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    void Expect(char c) {
        if (!Take(c)) Fail("unexpected character");
    }
    // Compares at the current offset without skipping blanks, relying on ReadValue having skipped
    // them. substr cuts short near the end, so a truncated word simply does not match.
    bool TakeWord(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }

    JsonValue ReadValue() {
        SkipBlanks();
        if (at_ >= text_.size()) Fail("missing value");
        // A value starts as Null, so the "null" branch below needs no assignment.
        JsonValue value;
        const char c = text_[at_];
        if (c == '{') {
            ++at_;
            value.kind = JsonValue::Kind::Object;
            // An immediate '}' after '{' gives an empty object; otherwise at least one name:value
            // pair is required.
            if (Take('}')) return value;
            do {
                // ReadString does not skip blanks itself, so they are skipped here before the
                // name's opening quote.
                SkipBlanks();
                const std::string name = ReadString();
                Expect(':');
                value.members[name] = ReadValue();
            } while (Take(','));
            Expect('}');
        } else if (c == '[') {
            ++at_;
            value.kind = JsonValue::Kind::Array;
            if (Take(']')) return value;
            do {
                value.items.push_back(ReadValue());
            } while (Take(','));
            Expect(']');
        } else if (c == '"') {
            value.kind = JsonValue::Kind::String;
            value.text = ReadString();
        } else if (TakeWord("true") || TakeWord("false")) {
            value.kind = JsonValue::Kind::Bool;
            // Both words end at at_. "true" ends in "ue" and "false" in "se", so the last two
            // characters tell them apart.
            value.boolean = text_[at_ - 1] == 'e' && text_[at_ - 2] == 'u';
        } else if (TakeWord("null")) {
        } else {
            // Collects the longest run of sign, point, exponent and digit characters and hands it
            // to std::stod: "-1.5e2," stops at the comma and gives -150.
            const std::size_t start = at_;
            while (at_ < text_.size() &&
                   std::string_view("+-.eE0123456789").find(text_[at_]) != std::string_view::npos) {
                ++at_;
            }
            if (start == at_) Fail("unexpected character");
            value.kind = JsonValue::Kind::Number;
            value.number = std::stod(std::string(text_.substr(start, at_ - start)));
        }
        return value;
    }

    // Expects at_ on the opening quote and leaves it just past the closing one. Bytes other than a
    // backslash are copied unchanged, so UTF-8 text passes through as it is.
    std::string ReadString() {
        if (at_ >= text_.size() || text_[at_] != '"') Fail("missing string");
        ++at_;
        std::string out;
        while (at_ < text_.size() && text_[at_] != '"') {
            char c = text_[at_++];
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size()) Fail("cut escape");
            c = text_[at_++];
            switch (c) {
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'u':
                    AppendUtf8(out, ReadHex4());
                    break;
                default:
                    out += c;
                    break;
            }
        }
        // The loop also stops at the end of the text, and that is an error rather than a closed
        // string.
        if (at_ >= text_.size()) Fail("unterminated string");
        ++at_;
        return out;
    }

    // Reads exactly four hex digits of either case, four bits each, so "00e9" gives 0xE9.
    char32_t ReadHex4() {
        if (at_ + 4 > text_.size()) Fail("cut \\u escape");
        char32_t code = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = text_[at_++];
            code <<= 4;
            if (h >= '0' && h <= '9')
                code |= static_cast<char32_t>(h - '0');
            else if (h >= 'a' && h <= 'f')
                code |= static_cast<char32_t>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
                code |= static_cast<char32_t>(h - 'A' + 10);
            else
                Fail("bad \\u escape");
        }
        return code;
    }

    // Encodes code as one, two or three UTF-8 bytes: 0xE9 gives 0xC0|(0xE9>>6)=0xC3 and then
    // 0x80|(0xE9&0x3F)=0xA9. ReadHex4 yields at most 0xFFFF, which three bytes cover.
    static void AppendUtf8(std::string& out, char32_t code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace quom_test
