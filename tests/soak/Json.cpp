/*
 * Parses JSON text by recursive descent, with one cursor that moves forward over a borrowed view.
 * Json::parse builds a Reader, whose document reads one value; read chooses by that value's first
 * character and hands over to array or object, which call read again for what they hold. A failure
 * is an empty optional that each caller passes up, so no half-read value gets out.
 */
#include "Json.h"

#include <cstdlib>

namespace {

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    std::optional<Json> document() {
        std::optional<Json> value = read();
        skipSpace();
        // Text left after the value fails the parse: "{} x" leaves the cursor at 3 of 4.
        if (!value || at_ != text_.size()) return std::nullopt;
        return value;
    }

private:
    void skipSpace() {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t'))
            ++at_;
    }

    // Skips whitespace even when the answer is false, so a caller can try another character next,
    // as array does with ',' and then ']'.
    bool take(char c) {
        skipSpace();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    bool word(std::string_view w) {
        if (text_.substr(at_, w.size()) != w) return false;
        at_ += w.size();
        return true;
    }

    std::optional<std::string> string() {
        if (!take('"')) return std::nullopt;
        std::string out;
        while (at_ < text_.size() && text_[at_] != '"') {
            if (text_[at_] == '\\' && at_ + 1 < text_.size()) ++at_;
            out += text_[at_++];
        }
        if (at_ >= text_.size()) return std::nullopt;
        ++at_;
        return out;
    }

    std::optional<Json> read() {
        skipSpace();
        if (at_ >= text_.size()) return std::nullopt;
        Json value;
        const char c = text_[at_];
        if (c == '{') return object();
        if (c == '[') return array();
        if (c == '"') {
            std::optional<std::string> s = string();
            if (!s) return std::nullopt;
            value.type = Json::Type::String;
            value.text = *s;
            return value;
        }
        if (word("true") || word("false")) {
            value.type = Json::Type::Bool;
            // c was read before word moved the cursor, so it still tells true from false.
            value.boolean = c == 't';
            return value;
        }
        if (word("null")) return value;
        // strtod needs a terminated string, which a view does not promise. For "-12.5," it stops
        // at the comma and the cursor moves by 5.
        const std::string rest(text_.substr(at_, 40));
        char* end = nullptr;
        value.number = std::strtod(rest.c_str(), &end);
        if (end == rest.c_str()) return std::nullopt;
        at_ += static_cast<size_t>(end - rest.c_str());
        value.type = Json::Type::Number;
        return value;
    }

    std::optional<Json> array() {
        Json value;
        value.type = Json::Type::Array;
        take('[');
        if (take(']')) return value;
        // A comma must be followed by a value: "[1,]" fails because read finds no number at the
        // ']'.
        do {
            std::optional<Json> item = read();
            if (!item) return std::nullopt;
            value.items.push_back(std::move(*item));
        } while (take(','));
        if (!take(']')) return std::nullopt;
        return value;
    }

    std::optional<Json> object() {
        Json value;
        value.type = Json::Type::Object;
        take('{');
        if (take('}')) return value;
        do {
            skipSpace();
            std::optional<std::string> key = string();
            if (!key || !take(':')) return std::nullopt;
            std::optional<Json> item = read();
            if (!item) return std::nullopt;
            value.fields[*key] = std::move(*item);
        } while (take(','));
        if (!take('}')) return std::nullopt;
        return value;
    }

    std::string_view text_;
    size_t at_ = 0;
};

} // namespace

const Json& Json::operator[](const std::string& key) const {
    // One lasting null value, so the returned reference stays valid and lookups can be chained
    // through a missing field.
    static const Json NONE;
    auto found = fields.find(key);
    return found == fields.end() ? NONE : found->second;
}

std::optional<Json> Json::parse(std::string_view text) { return Reader(text).document(); }
