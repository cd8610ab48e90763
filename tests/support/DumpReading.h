#pragma once
// Reading a state dump by plain text search: just what the menu tests look at. (No std::regex:
// GCC 12's optimiser warns inside it under the sanitizer build.)

#include <cstdlib>
#include <string>
#include <vector>

namespace dumpreading {

/// The text right after `key` at or after `from`; empty when the key is not there.
inline std::string after(const std::string& json, const std::string& key, size_t from = 0) {
    const size_t at = json.find(key, from);
    return at == std::string::npos ? "" : json.substr(at + key.size());
}

/// A quoted string at the start of `text`, without its quotes.
inline std::string quotedAtStart(const std::string& text) {
    if (text.empty() || text[0] != '"') return "";
    return text.substr(1, text.find('"', 1) - 1);
}

struct Button {
    std::string name;
    float x = 0, y = 0, w = 0, h = 0;
};

/// The dump's "buttons", in their order.
inline std::vector<Button> buttonsOf(const std::string& json) {
    std::string list = after(json, "\"buttons\":[");
    list = list.substr(0, list.find(']'));
    std::vector<Button> out;
    for (size_t at = list.find("{\"name\":"); at != std::string::npos; at = list.find("{\"name\":", at + 1)) {
        const std::string entry = list.substr(at);
        Button button{quotedAtStart(after(entry, "\"name\":"))};
        button.x = std::strtof(after(entry, "\"x\":").c_str(), nullptr);
        button.y = std::strtof(after(entry, "\"y\":").c_str(), nullptr);
        button.w = std::strtof(after(entry, "\"w\":").c_str(), nullptr);
        button.h = std::strtof(after(entry, "\"h\":").c_str(), nullptr);
        out.push_back(button);
    }
    return out;
}

} // namespace dumpreading
