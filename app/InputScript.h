#pragma once
// Input files: one event a line, "SECONDS EVENT ARGS", '#' starts a comment. The same format is
// replayed by --input and written by --record.

#include <pk/base/Types.h>
#include <pk/events/KeyCode.h>

#include <optional>
#include <string>
#include <vector>

struct ScriptEvent {
    enum Kind { TOUCH_BEGAN, TOUCH_MOVED, TOUCH_ENDED, KEY, BACKGROUND, FOREGROUND, SCREENSHOT, DUMP, QUIT };
    double at = 0;
    Kind kind = QUIT;
    pk::Vec2 location;
    pk::KeyCode key = pk::KeyCode::None;
    std::string file;

    /// Events the program acts on itself, rather than handing to the game as input.
    bool isAction() const { return kind == SCREENSHOT || kind == DUMP || kind == QUIT; }
};

struct ParsedScript {
    /// In time order; lines with the same time keep their order.
    std::vector<ScriptEvent> events;
    /// Empty when every line is sound; otherwise "NAME:LINE: problem" for the first bad line,
    /// unprintable bytes written as \xNN.
    std::string error;
    /// "NAME:LINE: ..." for the first line whose time is before the line above's, else empty.
    std::string warning;
};

ParsedScript parseInputScript(const std::string& text, const std::string& sourceName);

/// The script's name of a key, or null for keys scripts cannot name.
const char* scriptKeyName(pk::KeyCode key);
/// One line of the format, without its newline (what the recorder writes).
std::string formatScriptLine(const ScriptEvent& event);
