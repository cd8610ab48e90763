/*
 * Turns argv into an Options through one table: each row pairs an option's name with the wording
 * for its errors and a reader that checks the value and stores it. parseOptions goes through the
 * arguments left to right, finds each one's row and hands the value to that row's reader, stopping
 * at the first problem with a message in error. Readers write straight into the Options being
 * built, so its fields mean something only while error is empty. A repeated option that parses
 * simply overwrites its earlier value.
 */
#include "Options.h"

#include "Core/ModeTable.h"

#include <pk/base/Random.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>

namespace {

// The largest frame side drawn safely: a frame's target texture must fit the GPU's usual limit,
// and a headless screenshot of 8192 × 8192 already takes a quarter of a gigabyte.
constexpr int LARGEST_WINDOW = 8192;

// Each reader turns the option's text into its field; false when the text does not fit.
using Reader = std::function<bool(Options&, const std::string&)>;

// A null wants is what makes an option a flag: parseOptions then refuses "=value" and leaves the
// next argument alone. Otherwise the text completes both "--seed needs ..." and "--seed wants ...,
// not 'x'", so it must read well after either verb.
struct OptionSpec {
    const char* name;
    const char* wants; ///< what the value must be, for the error line; null for a flag
    Reader read;
};

// Signs are refused up front because strtoull would accept "-1" and wrap it to a huge number. The
// end check turns away trailing text: "12x" stops at the x. On failure out may already hold a
// number, so callers use it only after true.
bool readWhole(const std::string& text, unsigned long long largest, unsigned long long& out) {
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    char* end = nullptr;
    // strtoull sets errno on overflow but never clears it, so an error left from an earlier call
    // would make a sound number look too large.
    errno = 0;
    out = std::strtoull(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0' && out <= largest;
}

// strtod also takes "inf" and "nan", and turns "1e999" into infinity; isfinite drops all three.
// Empty text needs its own test, since strtod then stops right at the terminating NUL, just as it
// does after a complete number.
bool readSeconds(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0' && std::isfinite(out) && out >= 0;
}

// Splits at the first x, so "450x800" gives 450 and 800, while "450x800x2" leaves "800x2" for the
// height, which readWhole refuses. The two results are written only once both sides are sound, so
// a bad value leaves the defaults in place.
bool readWindow(const std::string& text, int& width, int& height) {
    const size_t x = text.find('x');
    unsigned long long w = 0, h = 0;
    // The missing x must be caught first: with npos, both substr calls would give the whole text,
    // and "450" would pass as 450 by 450.
    if (x == std::string::npos || !readWhole(text.substr(0, x), LARGEST_WINDOW, w) ||
        !readWhole(text.substr(x + 1), LARGEST_WINDOW, h) || w == 0 || h == 0) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool isModeName(const std::string& text) { return findModeNamed(text) != nullptr; }

// Builds a reader for one string field, named by a member pointer. An empty value, as in
// "--input=", is an error, so an empty field can go on meaning that the option was not given.
Reader text(std::string Options::*field) {
    return [field](Options& o, const std::string& value) {
        o.*field = value;
        return !value.empty();
    };
}

// A whole number from 0 to the field's largest value.
template <typename Whole>
Reader whole(std::optional<Whole> Options::*field) {
    // The field's type sets the limit: 4294967295 for the seed's uint32_t, 2147483647 for the best
    // score's int32_t, so the cast below cannot change the number. The optional is filled only on
    // success, which keeps "--best 0" distinct from no --best.
    return [field](Options& o, const std::string& value) {
        unsigned long long n = 0;
        if (!readWhole(value, std::numeric_limits<Whole>::max(), n)) return false;
        o.*field = static_cast<Whole>(n);
        return true;
    };
}

// A flag's reader returns the true it has just assigned. The ranges quoted in the wants texts are
// written by hand and must follow the readers' limits; a new option needs a row here and its lines
// in helpText.
const OptionSpec OPTIONS[] = {
    {"--help", nullptr, [](Options& o, const std::string&) { return o.help = true; }},
    {"--headless", nullptr, [](Options& o, const std::string&) { return o.headless = true; }},
    {"--frames", "a whole number of frames", whole(&Options::frames)},
    {"--seconds", "a number of seconds, 0 or more",
     [](Options& o, const std::string& v) {
         double s = 0;
         if (!readSeconds(v, s)) return false;
         o.seconds = s;
         return true;
     }},
    {"--seed", "a whole number from 0 to 4294967295", whole(&Options::seed)},
    {"--mode", "classic, endless, challenge or time",
     [](Options& o, const std::string& v) {
         // Stored before it is checked: an unknown name still lands in the field, but the error it
         // causes ends the parse.
         o.mode = v;
         return isModeName(v);
     }},
    {"--data-dir", "a directory", text(&Options::dataDir)},
    {"--input", "a file", text(&Options::inputFile)},
    {"--record", "a file", text(&Options::recordFile)},
    {"--dump-state", "a file or -", text(&Options::dumpStateFile)},
    {"--screenshot", "a PNG file", text(&Options::screenshotFile)},
    {"--window", "WIDTHxHEIGHT in pixels, each from 1 to 8192, e.g. 450x800",
     [](Options& o, const std::string& v) { return o.windowGiven = readWindow(v, o.windowWidth, o.windowHeight); }},
    {"--verbose", nullptr, [](Options& o, const std::string&) { return o.verbose = true; }},
    {"--dev-keys", nullptr, [](Options& o, const std::string&) { return o.devKeys = true; }},
    {"--frame-times", "a file", text(&Options::frameTimesFile)},
    {"--random-state", "the text of a game's start state, as a replay carries it",
     [](Options& o, const std::string& v) {
         o.randomState = v;
         // Checked by putting it in place: the generators are set again before any game begins.
         const std::string now = pk::saveRandomState();
         const bool sound = pk::restoreRandomState(v);
         // Put back whether or not the text was accepted, so that reading the command line leaves
         // the generators where they stood.
         pk::restoreRandomState(now);
         return sound;
     }},
    {"--best", "a whole number from 0 to 2147483647", whole(&Options::best)},
    {"--scores", "a score service's address, e.g. http://127.0.0.1:8090", text(&Options::scoresUrl)},
};

// Names must match in full, so "--frame" does not find "--frames". The row belongs to the static
// table and the pointer stays valid; null means there is no such option.
const OptionSpec* findOption(const std::string& name) {
    for (const OptionSpec& spec : OPTIONS) {
        if (name == spec.name) return &spec;
    }
    return nullptr;
}

} // namespace

// Takes both "--seed 7" and "--seed=7", starting after the program's name. --help does not cut the
// parse short, so a bad option after it is still reported.
ParsedOptions parseOptions(int argc, const char* const argv[]) {
    ParsedOptions parsed;
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        std::optional<std::string> value;
        // Only the first equals sign splits: "--input=a=b.txt" gives the name "--input" and the
        // value "a=b.txt". An argument without the two dashes stays whole, so the error quotes it
        // as typed.
        if (const size_t equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
            // "--seed=" yields a value that is present but empty, so the reader refuses it and the
            // next argument is not taken in its place.
            value = name.substr(equals + 1);
            name.resize(equals);
        }
        if (name == "-h") name = "--help";
        const OptionSpec* spec = findOption(name);
        if (!spec) {
            parsed.error =
                (name.rfind('-', 0) == 0 ? "unknown option '" : "unexpected argument '") + name + "' (see --help)";
            return parsed;
        }
        if (!spec->wants) {
            // Without this, "--headless=no" would turn headless on.
            if (value) {
                parsed.error = name + " takes no value";
                return parsed;
            }
            spec->read(parsed.options, "");
            continue;
        }
        if (!value) {
            if (i + 1 >= argc) {
                parsed.error = name + " needs " + spec->wants;
                return parsed;
            }
            // Taken as it stands even with a leading dash, which "--dump-state -" relies on.
            // Moving i on keeps the loop from reading the value as an option.
            value = argv[++i];
        }
        if (!spec->read(parsed.options, *value)) {
            parsed.error = name + " wants " + spec->wants + ", not '" + *value + "'";
            return parsed;
        }
    }
    // Tested after the loop because the two options may come in either order.
    if (parsed.options.headless && !parsed.options.recordFile.empty()) {
        parsed.error = "--record records a player in a window; it cannot be used with --headless";
    }
    return parsed;
}

// The raw string is printed exactly as laid out here and would end at a closing parenthesis
// followed by a double quote, so the text must not contain that pair. Limits such as 8192 are
// repeated by hand and do not follow the constants above.
const char* helpText() {
    return R"(Usage: plonkit [options]
Plays Plonkit! in a window, starting at the main menu. With --headless it runs without a display or sound on a virtual
clock of 1/60 s per frame, as fast as the machine allows (for tests and automated players).

  --headless          no window and no audio; stops at --frames, --seconds, a quit line, or
                      else after the input file's last line
  --frames N          stop after N frames
  --seconds S         stop after S seconds (virtual when headless)
  --mode MODE         skip the main menu: go straight to a game of MODE (classic, endless,
                      challenge, time), continuing its saved game when it has one in progress
  --seed N            seed the piece-type sequence (0 to 4294967295)
  --data-dir DIR      where saved games, best scores and achievements live
                      (default: the per-user data directory, e.g. ~/.local/share/plonkit/)
  --input FILE        replay input; one event a line, SECONDS EVENT ARGS, '#' starts a comment:
                        touch-begin X Y, touch-move X Y, touch-end X Y  (design units, y up)
                        key NAME  (press and release: left right up down space enter
                                   pad-a pad-up backspace escape p 0 ... 9)
                        background, foreground, screenshot FILE, dump FILE (or -), quit
  --record FILE       in a window, write the player's input to FILE in the --input format
  --dump-state FILE   at the end, write one JSON object describing the game (- for stdout)
  --screenshot FILE   at the end, write the last frame as PNG (no display needed headless)
  --window WxH        frame size in pixels, each side 1 to 8192 (headless default 450x800;
                      in a window, see below)
  --verbose           in a window, print every log line, not only problems (every line goes
                      to plonkit.log in the data directory in any case)
  --dev-keys          the developer keys act during play: 1 locks touch (and with it every
                      key), 2 unlocks it, 3 adds a thunder item; without it they do nothing
  --frame-times FILE  in a window, write when each frame was shown (seconds on the system's
                      monotonic clock, one a line), for benchmarks
  --random-state TEXT as the first game begins, put the game's generators where a replay's start
                      state says (the text a replay's "randomState" carries)
  --best N            as the first game begins, take N as its mode's best score, as a replay's
                      "best" says (0 to 2147483647; for replays in a scratch --data-dir, since a
                      lost game stores the mode's best)
  --scores URL        send every game, once lost, to the score service at
                      URL (plonkit-scores), which replays it and ranks it; "rank" opens its page
                      (a line "scores URL" in desktop.cfg in the data directory does the same)
  --help              this text

In a window: arrows move, rotate (up) and soft-drop, space hard-drops, 0 holds, P pauses,
escape goes back, backspace saves and builds the play screen again from that save; F11 or
Alt+Enter toggles full screen; F12 saves a screenshot. A gamepad (plug it in at any time): d-pad
or left stick left, right and down (held, they repeat), A rotates, B or d-pad up hard-drops,
either shoulder button holds, Start pauses, Back goes back. On menus and popups arrows or the
d-pad move the highlight, Enter, space or A press it. Without --window the window opens
where it was last left (desktop.cfg in the data directory), or as large as fits the screen.

Exit status: 0 done, 1 something failed while running, 2 a bad option or input line.
)";
}
