/*
 * Renders single values as JSON text for the state dump to join.
 */
#include "App/JsonText.h"

#include <pk/base/NumberText.h>

#include <cmath>
#include <cstdio>

namespace StateDump {

std::string number(double value) { return std::isfinite(value) ? pk::shortestNumberText(value) : "null"; }

std::string boolean(bool value) { return value ? "true" : "false"; }

std::string quoted(const std::string& text) {
    std::string out = "\"";
    // Unsigned, so UTF-8 bytes from 0x80 up are not taken for control characters below 0x20 and
    // pass through unchanged.
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

} // namespace StateDump
