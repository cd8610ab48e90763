#pragma once
// The pieces of JSON text the state dump is written with.

#include <string>
#include <vector>

namespace StateDump {

/// Shortest text that reads back as the same double; null when not finite.
std::string number(double value);
std::string boolean(bool value);
/// A JSON string, with quotes, backslashes and control characters escaped.
std::string quoted(const std::string& text);

inline std::string item(const std::string& text) { return quoted(text); }
inline std::string item(int value) { return std::to_string(value); }

/// A JSON array of strings (quoted) or of integers.
template <class T>
std::string array(const std::vector<T>& items) {
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += ',';
        out += item(items[i]);
    }
    return out + "]";
}

} // namespace StateDump
