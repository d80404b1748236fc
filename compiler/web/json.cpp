/*
 * Holds a JSON value of any of seven kinds in one class and writes it as compact text. Scalars
 * come from the constructors. Objects and arrays grow through operator[] and Append, which turn
 * the value into an object or array on first use. operator[] inserts each key at its sorted place,
 * so Write, recursing through items and members, emits keys in ascending byte order. The two
 * helpers here turn numbers and strings into text.
 */
#include "compiler/web/json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace quom::web {

namespace {

void WriteString(std::string& out, const std::string& text) {
    out += '"';
    for (char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

void WriteNumber(std::string& out, double value) {
    // JSON has no infinities or NaN.
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // Whole numbers as integers, others in their shortest exact form.
    if (value == std::trunc(value) && std::fabs(value) < 9.0e15) {
        out += std::to_string(static_cast<long long>(value));
        return;
    }
    char text[32];
    // With no format given, to_chars writes the shortest text that reads back as the same double;
    // for example, 0.1 gives "0.1". 32 chars hold any such form.
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    out.append(text, end);
}

}  // namespace

Json Json::Object(std::initializer_list<std::pair<std::string, Json>> members) {
    Json object;
    object.kind_ = Kind::Object;
    for (const auto& [key, value] : members) object[key] = value;
    return object;
}

Json Json::Array() {
    Json array;
    array.kind_ = Kind::Array;
    return array;
}

Json& Json::operator[](const std::string& key) {
    // Indexing anything but an object first replaces it with an empty object, dropping its old
    // contents.
    if (kind_ != Kind::Object) *this = Object();
    const auto at =
        std::lower_bound(members_.begin(), members_.end(), key,
                         [](const auto& member, const std::string& k) { return member.first < k; });
    if (at != members_.end() && at->first == key) return at->second;
    // Inserting at the lower_bound keeps members_ sorted. The returned reference lasts only until
    // the next insertion into this object, since members_ is a vector.
    return members_.insert(at, {key, Json()})->second;
}

// Scans every member in order; for a value that is not an object, members_ is empty, so the result
// is nullptr.
const Json* Json::Find(const std::string& key) const {
    for (const auto& member : members_) {
        if (member.first == key) return &member.second;
    }
    return nullptr;
}

void Json::Append(Json value) {
    // Appending to a value that is not an array likewise turns it into an empty array first.
    if (kind_ != Kind::Array) *this = Array();
    items_.push_back(std::move(value));
}

std::size_t Json::Size() const {
    // Scalars keep both vectors empty, so their size is 0.
    return kind_ == Kind::Object ? members_.size() : items_.size();
}

std::string Json::Text() const {
    std::string out;
    Write(out);
    return out;
}

void Json::Write(std::string& out) const {
    switch (kind_) {
        case Kind::Null:
            out += "null";
            break;
        case Kind::Bool:
            // A Bool keeps its value in integer_, as 0 or 1.
            out += integer_ ? "true" : "false";
            break;
        case Kind::Integer:
            out += std::to_string(integer_);
            break;
        case Kind::Number:
            WriteNumber(out, number_);
            break;
        case Kind::String:
            WriteString(out, text_);
            break;
        case Kind::Array:
            out += '[';
            for (std::size_t i = 0; i < items_.size(); ++i) {
                if (i > 0) out += ',';
                items_[i].Write(out);
            }
            out += ']';
            break;
        case Kind::Object:
            out += '{';
            // Members come out in members_ order, which is sorted by key, so equal objects give
            // equal text.
            for (std::size_t i = 0; i < members_.size(); ++i) {
                if (i > 0) out += ',';
                WriteString(out, members_[i].first);
                out += ':';
                members_[i].second.Write(out);
            }
            out += '}';
            break;
    }
}

}  // namespace quom::web
