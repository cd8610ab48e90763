/*
 * Reads XML property lists into a tree of PlistValue and offers lenient access to it. loadPlist
 * finds and reads the file, parsePlist feeds it to the SAX parser, and PlistBuilder assembles the
 * tree from the events. A malformed structure fails the whole document, while a malformed leaf
 * becomes a null value that the typed getters treat as missing. The helpers at the end decode
 * base64 and pull points, sizes and rectangles out of strings.
 */
#include <pk/files/Plist.h>

#include <pk/base/Log.h>
#include <pk/files/FileUtils.h>
#include <pk/xml/SaxParser.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace pk {

PlistValue PlistValue::string(std::string text, Type type) {
    PlistValue value(type);
    value.text_ = std::move(text);
    return value;
}

PlistValue PlistValue::number(double value, Type type) {
    PlistValue result(type);
    result.number_ = value;
    return result;
}

// Kept in number_ as 1 or 0; the Boolean type stops asNumber from returning it.
PlistValue PlistValue::boolean(bool value) { return number(value ? 1 : 0, Type::Boolean); }

PlistValue PlistValue::data(std::vector<uint8_t> bytes) {
    PlistValue value(Type::Data);
    value.bytes_ = std::move(bytes);
    return value;
}

const PlistValue* PlistValue::get(std::string_view key) const {
    if (type_ != Type::Dict) return nullptr;
    // keys_ and items_ run in parallel. Searching from the back makes the last of several equal
    // keys win, since insert does not look for duplicates.
    for (size_t i = keys_.size(); i-- > 0;) {
        if (keys_[i] == key) return &items_[i];
    }
    return nullptr;
}

void PlistValue::insert(std::string key, PlistValue value) {
    keys_.push_back(std::move(key));
    items_.push_back(std::move(value));
}

std::optional<double> PlistValue::asNumber() const {
    if (type_ == Type::Real || type_ == Type::Integer) return number_;
    return std::nullopt;
}

std::optional<bool> PlistValue::asBool() const {
    if (type_ == Type::Boolean) return number_ != 0;
    return std::nullopt;
}

const std::string* PlistValue::asString() const { return type_ == Type::String ? &text_ : nullptr; }

const std::vector<uint8_t>* PlistValue::asData() const { return type_ == Type::Data ? &bytes_ : nullptr; }

// The fallback covers a missing key, a value of another type and a receiver that is not a
// dictionary.
double PlistValue::numberOr(std::string_view key, double fallback) const {
    const PlistValue* value = get(key);
    return value && value->asNumber() ? *value->asNumber() : fallback;
}

bool PlistValue::boolOr(std::string_view key, bool fallback) const {
    const PlistValue* value = get(key);
    return value && value->asBool() ? *value->asBool() : fallback;
}

std::string PlistValue::stringOr(std::string_view key, const std::string& fallback) const {
    const PlistValue* value = get(key);
    return value && value->asString() ? *value->asString() : fallback;
}

namespace {

std::string_view trimmed(std::string_view text) {
    const char* space = " \t\r\n";
    size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    // For " 12 " the first kept position is 1 and the last is 2, so the length is 2 - 1 + 1 = 2.
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// Null when the text is not one whole finite number: a wrong value reads as missing.
PlistValue numberValue(std::string_view text, PlistValue::Type type) {
    std::string copy(trimmed(text));
    if (copy.empty()) return {};
    char* end = nullptr;
    errno = 0;
    double value = std::strtod(copy.c_str(), &end);
    // strtod stops at the first character it cannot use: "12px" leaves end at the "p" and is
    // refused, as are values out of range, infinities and NaN.
    if (*end != '\0' || errno == ERANGE || !std::isfinite(value)) return {};
    return PlistValue::number(value, type);
}

PlistValue leafValue(const std::string& element, const std::string& text) {
    using Type = PlistValue::Type;
    // Strings keep their surrounding white space, while dates, kept as plain strings too, are
    // trimmed.
    if (element == "string") return PlistValue::string(text);
    if (element == "date") return PlistValue::string(std::string(trimmed(text)));
    if (element == "real") return numberValue(text, Type::Real);
    if (element == "integer") return numberValue(text, Type::Integer);
    if (element == "true" || element == "false") return PlistValue::boolean(element == "true");
    if (element == "data") {
        auto bytes = decodeBase64(text);
        return bytes ? PlistValue::data(std::move(*bytes)) : PlistValue();
    }
    // An unknown element becomes a null value, which still takes its place in the parent.
    return {};
}

// Builds the tree on SAX events: containers on a stack, leaves from their collected text.
class PlistBuilder : public SaxDelegate {
public:
    // Deeper nesting than any real plist is refused rather than risking the stack.
    static constexpr size_t MAX_DEPTH = 256;

    void startElement(const char* name, const std::vector<std::pair<std::string, std::string>>&) override {
        // After the first error the remaining events are ignored, so the tree is not built any
        // further.
        if (!error_.empty()) return;
        text_.clear();
        collecting_ = true;
        if (std::strcmp(name, "dict") == 0 || std::strcmp(name, "array") == 0) {
            if (stack_.size() >= MAX_DEPTH) return fail("nested too deeply");
            // The key waiting for this container is stored with it, so that keys inside the
            // container cannot overwrite it.
            stack_.push_back(
                {PlistValue(*name == 'd' ? PlistValue::Type::Dict : PlistValue::Type::Array), std::move(pendingKey_)});
            // Moving out of an optional leaves it engaged, so without the reset the new dictionary
            // would start with a stale key.
            pendingKey_.reset();
            collecting_ = false;
        }
    }

    void endElement(const char* name) override {
        if (!error_.empty()) return;
        std::string element(name);
        if (element == "plist") return;
        if (element == "key") {
            pendingKey_ = text_;
        } else if (element == "dict" || element == "array") {
            if (stack_.empty()) return fail("unbalanced " + element);
            Open open = std::move(stack_.back());
            stack_.pop_back();
            // Brings back the key the container was opened under, and drops any key inside it that
            // never got a value. For key "a" followed by an array, "a" waits on the stack and is
            // used when the array closes.
            pendingKey_ = std::move(open.key);
            place(std::move(open.value));
        } else {
            place(leafValue(element, text_));
        }
        collecting_ = false;
        text_.clear();
    }

    void textHandler(const char* text, int length) override {
        // A parser may hand over one text in several pieces, so they are joined. Text between
        // elements is dropped, as collecting_ is off there.
        if (collecting_) text_.append(text, static_cast<size_t>(length));
    }

    std::optional<PlistValue> result(const std::string& what) {
        // A document that parsed but held no value counts as an error as well.
        if (error_.empty() && !root_) error_ = "no value";
        if (!error_.empty()) {
            log("%s: bad property list: %s", what.c_str(), error_.c_str());
            return std::nullopt;
        }
        // Moves the tree out, so this is meant to be called once, after parsing.
        return std::move(root_);
    }

private:
    struct Open {
        PlistValue value;
        // Empty for the outermost container and for array elements.
        std::optional<std::string> key;
    };

    void place(PlistValue value) {
        if (stack_.empty()) {
            // The first top-level value is the result; later ones are ignored.
            if (!root_) root_ = std::move(value);
            return;
        }
        PlistValue& container = stack_.back().value;
        if (container.isArray()) return container.append(std::move(value));
        if (!pendingKey_) return fail("dict value without a key");
        container.insert(std::move(*pendingKey_), std::move(value));
        // Uses the key up, so a second value in a row without its own key fails.
        pendingKey_.reset();
    }

    void fail(std::string message) {
        // Keeps the first message, which is nearest to the cause.
        if (error_.empty()) error_ = std::move(message);
    }

    std::vector<Open> stack_;
    std::optional<std::string> pendingKey_;
    std::optional<PlistValue> root_;
    std::string text_;
    bool collecting_ = false;
    std::string error_;
};

int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    // Both the standard and the URL-safe alphabet are accepted, even mixed.
    if (c == '+' || c == '-') return 62;
    if (c == '/' || c == '_') return 63;
    return -1;
}

} // namespace

std::optional<PlistValue> parsePlist(const char* data, size_t size, const std::string& what) {
    PlistBuilder builder;
    if (!SaxParser().parse(data, size, builder, what)) return std::nullopt;
    return builder.result(what);
}

std::optional<PlistValue> loadPlist(const std::string& name) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(name);
    auto bytes = path.empty() ? std::nullopt : FileUtils::getInstance()->getDataFromFile(path);
    if (!bytes) {
        log("%s: property list not found or unreadable", name.c_str());
        return std::nullopt;
    }
    return parsePlist(reinterpret_cast<const char*>(bytes->data()), bytes->size(), path);
}

std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text) {
    std::vector<uint8_t> out;
    // Four characters carry three bytes; white space and padding only make this guess larger than
    // needed.
    out.reserve(text.size() * 3 / 4);
    uint32_t bits = 0;
    int count = 0;
    bool padded = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        if (c == '=') {
            padded = true;
            continue;
        }
        int digit = base64Digit(c);
        // Padding may only be followed by more padding or white space.
        if (digit < 0 || padded) return std::nullopt;
        bits = (bits << 6) | static_cast<uint32_t>(digit);
        // Four digits of 6 bits make 24 bits, or three bytes: "TWFu" gives 0x4D616E, the text
        // "Man".
        if (++count == 4) {
            out.push_back(static_cast<uint8_t>(bits >> 16));
            out.push_back(static_cast<uint8_t>(bits >> 8));
            out.push_back(static_cast<uint8_t>(bits));
            bits = 0;
            count = 0;
        }
    }
    // A single left-over digit holds 6 bits, too few for a byte.
    if (count == 1) return std::nullopt;
    // Two left-over digits hold 12 bits and give one byte; three hold 18 and give two. In "TQ" the
    // digits 19 and 16 make 1232, and 1232 >> 4 is 77, the letter "M". The padding itself is not
    // required.
    if (count >= 2) out.push_back(static_cast<uint8_t>(bits >> (count == 2 ? 4 : 10)));
    if (count == 3) out.push_back(static_cast<uint8_t>(bits >> 2));
    return out;
}

std::vector<double> numbersInString(std::string_view text) {
    std::string copy(text);
    std::vector<double> numbers;
    const char* p = copy.c_str();
    while (*p) {
        // Other characters merely separate numbers, so "{{2,3},{40,50}}" gives 2, 3, 40 and 50.
        if (std::strchr("0123456789+-.", *p)) {
            char* end = nullptr;
            double value = std::strtod(p, &end);
            if (end != p) {
                // Geometry ends up in floats: a value past their range is no number.
                if (std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max()) {
                    numbers.push_back(value);
                }
                // Skips the whole number even when it was out of range, so its remaining digits
                // are not read as another one.
                p = end;
                continue;
            }
        }
        // Also steps over a lone sign or dot, from which strtod reads nothing.
        ++p;
    }
    return numbers;
}

std::optional<Vec2> parsePlistPoint(std::string_view text) {
    auto n = numbersInString(text);
    // Needs exactly two numbers. In "{1e39,5}" the first is too large for a float and is left out,
    // so the point is refused and the 5 does not slip into its place.
    if (n.size() != 2) return std::nullopt;
    return Vec2(static_cast<float>(n[0]), static_cast<float>(n[1]));
}

std::optional<Size> parsePlistSize(std::string_view text) {
    auto point = parsePlistPoint(text);
    if (!point) return std::nullopt;
    return Size(point->x, point->y);
}

std::optional<Rect> parsePlistRect(std::string_view text) {
    auto n = numbersInString(text);
    // The braces are not checked; four numbers in any layout are taken in text order.
    if (n.size() != 4) return std::nullopt;
    return Rect(static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2]), static_cast<float>(n[3]));
}

} // namespace pk
