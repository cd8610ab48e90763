#pragma once
// XML property lists as a small value tree (dict, array, string, real, integer, true/false, data;
// dates are kept as strings), and the "{x,y}" / "{{x,y},{w,h}}" strings that sheets store.
// A value of the wrong type reads as missing, so loaders fall back to their defaults.

#include <pk/base/Types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pk {

class PlistValue {
public:
    enum class Type { Null, Dict, Array, String, Real, Integer, Boolean, Data };

    PlistValue() = default;
    explicit PlistValue(Type type) : type_(type) {}
    static PlistValue string(std::string text, Type type = Type::String);
    static PlistValue number(double value, Type type);
    static PlistValue boolean(bool value);
    static PlistValue data(std::vector<uint8_t> bytes);

    Type type() const { return type_; }
    bool isDict() const { return type_ == Type::Dict; }
    bool isArray() const { return type_ == Type::Array; }

    // ── dict ──
    /// The value under a key (the last one when a key repeats), or null when this is no dict.
    const PlistValue* get(std::string_view key) const;
    const std::vector<std::string>& keys() const { return keys_; }
    /// Values in document order (for a dict, parallel to keys()).
    const std::vector<PlistValue>& items() const { return items_; }
    void append(PlistValue value) { items_.push_back(std::move(value)); }
    void insert(std::string key, PlistValue value);

    // ── leaves ── (nullopt / null for any other type)
    /// Reals and integers.
    std::optional<double> asNumber() const;
    std::optional<bool> asBool() const;
    /// Strings and dates.
    const std::string* asString() const;
    const std::vector<uint8_t>* asData() const;

    // ── dict look-ups with a default for missing keys and wrong types ──
    double numberOr(std::string_view key, double fallback) const;
    bool boolOr(std::string_view key, bool fallback) const;
    std::string stringOr(std::string_view key, const std::string& fallback) const;

private:
    Type type_ = Type::Null;
    double number_ = 0;
    std::string text_;
    std::vector<uint8_t> bytes_;
    std::vector<std::string> keys_;
    std::vector<PlistValue> items_;
};

/// Parses an XML property list; nullopt and one log line naming `what` when it is malformed.
std::optional<PlistValue> parsePlist(const char* data, size_t size, const std::string& what);
/// Reads the file through the search paths; nullopt and one log line when missing or malformed.
std::optional<PlistValue> loadPlist(const std::string& name);

/// Base64 as plists and particle files embed it; whitespace is skipped. Nullopt on other characters.
std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text);

/// Every number in a string such as "{{252, 1},{-1.5, .5}}", in order; values that are not
/// finite or lie beyond a float's range are left out.
std::vector<double> numbersInString(std::string_view text);
/// "{x,y}"; nullopt unless it holds exactly two numbers.
std::optional<Vec2> parsePlistPoint(std::string_view text);
std::optional<Size> parsePlistSize(std::string_view text);
/// "{{x,y},{w,h}}"; nullopt unless it holds exactly four numbers.
std::optional<Rect> parsePlistRect(std::string_view text);

} // namespace pk
