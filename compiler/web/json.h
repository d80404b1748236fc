// The show's data as JSON, written compactly. Objects keep their keys sorted, so the
// same show gives the same bytes on every system.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace quom::web {

class Json {
  public:
    Json() = default;  // null
    Json(bool value) : kind_(Kind::Bool), integer_(value) {}
    Json(int value) : kind_(Kind::Integer), integer_(value) {}
    Json(long long value) : kind_(Kind::Integer), integer_(value) {}
    Json(double value) : kind_(Kind::Number), number_(value) {}
    Json(const char* text) : kind_(Kind::String), text_(text) {}
    Json(std::string text) : kind_(Kind::String), text_(std::move(text)) {}

    // An object of the members given (a later one of the same key replaces an earlier).
    static Json Object(std::initializer_list<std::pair<std::string, Json>> members = {});
    static Json Array();

    // The member key of an object, added as null when missing.
    Json& operator[](const std::string& key);
    // The member key, or nullptr.
    const Json* Find(const std::string& key) const;
    void Append(Json value);
    // Members of an object, items of an array.
    std::size_t Size() const;
    bool Empty() const { return Size() == 0; }

    // Compact text, UTF-8 as it is; only quotes, backslashes and controls escaped.
    std::string Text() const;

  private:
    enum class Kind { Null, Bool, Integer, Number, String, Array, Object };
    void Write(std::string& out) const;

    Kind kind_ = Kind::Null;
    std::int64_t integer_ = 0;
    double number_ = 0;
    std::string text_;
    std::vector<Json> items_;
    std::vector<std::pair<std::string, Json>> members_;  // sorted by key
};

}  // namespace quom::web
