#pragma once
// Just enough JSON to read the game's state dump: objects, arrays, strings, numbers, true,
// false and null. Strings keep their escapes undecoded but for \" and \\, which the checks never need.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct Json {
    enum class Type { Null, Bool, Number, String, Array, Object };
    Type type = Type::Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<Json> items;
    std::map<std::string, Json> fields;

    /// The field of an object; a null value for a missing field or a non-object.
    const Json& operator[](const std::string& key) const;
    bool isNull() const { return type == Type::Null; }
    int asInt() const { return static_cast<int>(number); }

    /// Null when the text is no JSON value.
    static std::optional<Json> parse(std::string_view text);
};
