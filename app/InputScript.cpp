/*
 * Turns script text into timed events and events back into script lines. Each line is cut into
 * words, checked against the EVENTS and KEYS tables and filled into a ScriptEvent; the events are
 * then sorted by time. The first unsound line ends the parse with an error and no events, while a
 * line out of time order only gives a warning. formatScriptLine goes the other way through the
 * same tables, so a name changed there changes both reading and writing.
 */
#include "InputScript.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <sstream>
#include <string_view>

namespace {

struct EventSpec {
    const char* name;
    ScriptEvent::Kind kind;
    const char* arguments; ///< as the error line shows them; empty for none
    int count;
};

// Looked up by name when reading and by kind when writing, so a kind needs exactly one row. The
// text "X Y" is more than a message: formatScriptLine compares against it to know that a point
// follows.
constexpr EventSpec EVENTS[] = {
    {"touch-begin", ScriptEvent::TOUCH_BEGAN, "X Y", 2},
    {"touch-move", ScriptEvent::TOUCH_MOVED, "X Y", 2},
    {"touch-end", ScriptEvent::TOUCH_ENDED, "X Y", 2},
    {"key", ScriptEvent::KEY, "NAME", 1},
    {"background", ScriptEvent::BACKGROUND, "", 0},
    {"foreground", ScriptEvent::FOREGROUND, "", 0},
    {"screenshot", ScriptEvent::SCREENSHOT, "FILE", 1},
    {"dump", ScriptEvent::DUMP, "FILE", 1},
    {"quit", ScriptEvent::QUIT, "", 0},
};

struct KeySpec {
    const char* name;
    pk::KeyCode key;
};

// The message for an unknown key in parseLine lists these names by hand and must follow a change
// here.
constexpr KeySpec KEYS[] = {
    {"left", pk::KeyCode::LeftArrow},
    {"right", pk::KeyCode::RightArrow},
    {"up", pk::KeyCode::UpArrow},
    {"down", pk::KeyCode::DownArrow},
    {"space", pk::KeyCode::Space},
    {"enter", pk::KeyCode::Enter},
    {"pad-a", pk::KeyCode::GamepadA},
    {"pad-up", pk::KeyCode::GamepadUp},
    {"backspace", pk::KeyCode::Backspace},
    {"escape", pk::KeyCode::Escape},
    {"p", pk::KeyCode::P},
    {"0", pk::KeyCode::Key0},
    {"1", pk::KeyCode::Key1},
    {"2", pk::KeyCode::Key2},
    {"3", pk::KeyCode::Key3},
    {"4", pk::KeyCode::Key4},
    {"5", pk::KeyCode::Key5},
    {"6", pk::KeyCode::Key6},
    {"7", pk::KeyCode::Key7},
    {"8", pk::KeyCode::Key8},
    {"9", pk::KeyCode::Key9},
};

// A headless run without limits plays to its last line, so an absurd time would run for ever.
constexpr double LATEST_TIME = 1e6;

std::optional<double> readNumber(const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The whole word must be the number: "1.5s" leaves `end` at the s and is refused. So are
    // "inf", "nan" and "1e999", which overflows to infinity. Empty text needs its own test because
    // `end` then already stands at the terminator.
    if (text.empty() || *end != '\0' || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Touch points are floats: a larger double would become infinity, which no line can say.
bool fitsFloat(double value) { return std::fabs(value) <= double{std::numeric_limits<float>::max()}; }

const EventSpec* findEvent(const std::string& name) {
    const auto* found =
        std::find_if(std::begin(EVENTS), std::end(EVENTS), [&](const EventSpec& e) { return name == e.name; });
    return found == std::end(EVENTS) ? nullptr : found;
}

std::optional<pk::KeyCode> findKey(const std::string& name) {
    const auto* found =
        std::find_if(std::begin(KEYS), std::end(KEYS), [&](const KeySpec& k) { return name == k.name; });
    if (found == std::end(KEYS)) return std::nullopt;
    return found->key;
}

// Split where a stream's >> would split, without building a stream (and its locale) a line.
std::vector<std::string> words(std::string_view line) {
    constexpr std::string_view SPACE = " \t\n\v\f\r";
    // A # starts a comment wherever it stands, even inside a word. "1.5 key left # go" gives
    // "1.5", "key" and "left"; a line with nothing before its # gives no words.
    line = line.substr(0, line.find('#'));
    std::vector<std::string> out;
    for (size_t start = line.find_first_not_of(SPACE); start != std::string_view::npos;) {
        // The last word may have no space after it; find_first_of then returns npos, which the
        // minimum turns into the line's length.
        const size_t end = std::min(line.find_first_of(SPACE, start), line.size());
        out.emplace_back(line.substr(start, end - start));
        start = line.find_first_not_of(SPACE, end);
    }
    return out;
}

// Reads one line into `event`; the problem when the line is not sound.
std::string parseLine(const std::vector<std::string>& w, ScriptEvent& event) {
    if (w.size() < 2) return "a line is SECONDS EVENT ARGS, e.g. '1.5 key left'";
    const std::optional<double> at = readNumber(w[0]);
    if (!at || *at < 0 || *at > LATEST_TIME) return "'" + w[0] + "' is not a time in seconds (0 to 1000000)";
    const EventSpec* spec = findEvent(w[1]);
    if (!spec) return "unknown event '" + w[1] + "'";
    // Makes the later w[2] and w[3] valid. "1.5 touch-begin 10" has three words, so one argument
    // where two are wanted, and stops here.
    if (static_cast<int>(w.size()) - 2 != spec->count) {
        return spec->count == 0 ? std::string(spec->name) + " takes no arguments"
                                : std::string(spec->name) + " wants " + spec->arguments;
    }
    event.at = *at;
    event.kind = spec->kind;
    if (spec->kind == ScriptEvent::TOUCH_BEGAN || spec->kind == ScriptEvent::TOUCH_MOVED ||
        spec->kind == ScriptEvent::TOUCH_ENDED) {
        const std::optional<double> x = readNumber(w[2]), y = readNumber(w[3]);
        if (!x || !y || !fitsFloat(*x) || !fitsFloat(*y))
            return std::string(spec->name) + " wants X Y as numbers, not '" + w[2] + " " + w[3] + "'";
        event.location = pk::Vec2(static_cast<float>(*x), static_cast<float>(*y));
    } else if (spec->kind == ScriptEvent::KEY) {
        const std::optional<pk::KeyCode> key = findKey(w[2]);
        if (!key)
            return "unknown key '" + w[2] + "' (left right up down space enter pad-a pad-up backspace escape p 0-9)";
        event.key = *key;
    } else if (spec->count == 1) {
        event.file = w[2];
    }
    return {};
}

} // namespace

namespace {

// Keeps a message to plain ASCII: an escape byte 0x1b comes out as the four characters \x1b. The
// loop variable is unsigned so that bytes from 0x80 up stay two hex digits instead of being
// sign-extended. Text past 200 bytes is cut and marked with "...".
std::string printable(const std::string& text) {
    constexpr size_t LONGEST = 200;
    std::string out;
    for (unsigned char c : text.substr(0, LONGEST)) {
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            out += escape;
        }
    }
    return text.size() > LONGEST ? out + "..." : out;
}

} // namespace

ParsedScript parseInputScript(const std::string& text, const std::string& sourceName) {
    ParsedScript parsed;
    std::istringstream lines(text);
    std::string line;
    int previousNumber = 0;
    // Blank and comment lines are counted too, so the number named is the one an editor shows.
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::vector<std::string> w = words(line);
        if (w.empty()) continue;
        ScriptEvent event;
        // Only a line that is wrong or out of order is named.
        const auto where = [&] { return sourceName + ":" + std::to_string(number) + ": "; };
        if (std::string problem = parseLine(w, event); !problem.empty()) {
            // A binary file's bytes would reach the terminal as they are.
            parsed.error = printable(where() + problem);
            parsed.events.clear();
            return parsed;
        }
        // Compares with the line before, not the latest time so far, and keeps only the first
        // warning. Times 5, 2, 3 name the line with 2.
        if (!parsed.events.empty() && event.at < parsed.events.back().at && parsed.warning.empty()) {
            parsed.warning = printable(where() + "its time " + w[0] + " is before line " +
                                       std::to_string(previousNumber) + "'s; lines are acted on in time order");
        }
        parsed.events.push_back(event);
        previousNumber = number;
    }
    // Stable, so events with equal times keep their order in the file; a touch that begins and
    // ends at one moment must not be swapped.
    std::stable_sort(parsed.events.begin(), parsed.events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.at < b.at; });
    return parsed;
}

const char* scriptKeyName(pk::KeyCode key) {
    const auto* found =
        std::find_if(std::begin(KEYS), std::end(KEYS), [key](const KeySpec& k) { return k.key == key; });
    return found == std::end(KEYS) ? nullptr : found->name;
}

std::string formatScriptLine(const ScriptEvent& event) {
    // `spec` is used without a test for the table's end, so the event's kind must have a row in
    // EVENTS.
    const auto* spec =
        std::find_if(std::begin(EVENTS), std::end(EVENTS), [&](const EventSpec& e) { return e.kind == event.kind; });
    // Six decimals keep a frame start time (n/60) from rounding past the frame it belongs to.
    char line[512];
    int length = std::snprintf(line, sizeof line, "%.6f %s", event.at, spec->name);
    if (spec->arguments == std::string("X Y")) {
        // Two of the largest floats take some 42 characters each, well within the buffer.
        std::snprintf(line + length, sizeof line - length, " %.2f %.2f", event.location.x, event.location.y);
    } else if (event.kind == ScriptEvent::KEY) {
        const char* name = scriptKeyName(event.key);
        std::snprintf(line + length, sizeof line - length, " %s", name ? name : "?");
    } else if (spec->count == 1) {
        // The file name is appended as a string, so its length is not bound by the buffer.
        return line + (" " + event.file);
    }
    return line;
}
