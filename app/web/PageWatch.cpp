#include "PageWatch.h"

#include "Frontends.h"
#include "GameChain.h"
#include "InputScript.h"
#include "Options.h"
#include "PageApi.h"
#include "Program.h"
#include "ReplayArguments.h"
#include "Session.h"

#include "App/GameApp.h"
#include "Core/ModeTable.h"

#include <pk/base/Log.h>
#include <pk/base/Random.h>
#include <pk/files/FileUtils.h>
#include <pk/files/FileWriter.h>
#include <pk/web/WebMainLoop.h>

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

// The replay itself stays in the page's script (page-watch.js); the program asks it field by field
// (null: the segment has no such field).
// JavaScript inside: clang-format would break its operators.
// clang-format off
EM_JS(void, pkWatchFetch, (const char* url), { Module.pkWatch.fetch(UTF8ToString(url)); });
EM_JS(int, pkWatchSegments, (), { return Module.pkWatch.segments(); });
EM_JS(char*, pkWatchField, (int segment, const char* name), {
    const value = Module.pkWatch.field(segment, UTF8ToString(name));
    return value === null ? 0 : allocateUTF8(value);
});
EM_JS(void, pkWatchEnded, (), { Module.pkWatch.ended(); });
EM_JS(void, pkWatchShowRun, (int run, int runs), { Module.pkWatch.showRun(run, runs); });
EM_JS(void, pkWatchNextRun, (int run), { Module.pkWatch.nextRun(run); });
// clang-format on

namespace {

constexpr const char* DATA = "/watch/data";
constexpr int FAST = 4;
// The replay's own fields, as page-watch.js's field() takes them; its last run is the replay too.
constexpr int TOP = -1;

std::optional<std::string> field(int segment, const char* name) {
    char* text = pkWatchField(segment, name);
    if (!text) return std::nullopt;
    std::string value(text);
    std::free(text);
    return value;
}

struct Watch {
    void (*draw)() = nullptr;
    std::string mode;
    int segments = 0;
    /// The run shown, 0 for the first.
    int segment = 0;
    // Destroyed in reverse: the run, then the frontend, then the game it drives.
    std::unique_ptr<GameApp> app;
    Options options;
    std::vector<ScriptEvent> script;
    std::unique_ptr<Frontend> frontend;
    std::unique_ptr<SessionRun> session;
    bool paused = false;
    int speed = 1;
    bool ended = false;
    unsigned long steps = 0;
    unsigned long frames = 0;
};

Watch& watch() {
    static Watch* only = new Watch();
    return *only;
}

void refuse(const std::string& why) {
    pk::log("watch: %s", why.c_str());
    showPageMessage(("This game cannot be watched: " + why + ".").c_str());
    watch().ended = true;
}

// A chain joins where each run starts from the game the run before it saved, and only there.
std::string chainBreak(int segments) {
    if (!field(0, "from").value_or("").empty()) return "the chain does not start with a fresh game";
    for (int i = 1; i < segments; ++i)
        if (field(i, "from").value_or("") != field(i - 1, "saved").value_or(""))
            return "the chain's saved record does not match: run " + std::to_string(i + 1) +
                   " does not start from the game run " + std::to_string(i) + " saved";
    return {};
}

// The run plays as the verifier plays it: a fresh data folder holding only the saved game it
// starts from, the program's options from its fields, its input lines as a script.
bool startGame() {
    Watch& w = watch();
    std::error_code failed;
    std::filesystem::remove_all(DATA, failed);
    std::filesystem::create_directories(DATA, failed);
    pk::FileUtils::getInstance()->setWritablePath(DATA);
    const std::string from = field(w.segment, "from").value_or("");
    if (!from.empty() && !GameChain::restoreSaved(w.mode, from)) {
        refuse("the saved game its run starts from is not one");
        return false;
    }
    std::vector<std::string> words = {"plonkit", "--headless", "--data-dir", DATA};
    for (std::string& word : replayArguments(
             w.mode, [&w](const char* name) { return field(w.segment, name); },
             [](const char* name) { return field(TOP, name); }))
        words.push_back(std::move(word));
    std::vector<const char*> argv;
    for (const std::string& word : words) argv.push_back(word.c_str());
    ParsedOptions parsed = parseOptions(static_cast<int>(argv.size()), argv.data());
    if (!parsed.error.empty() || !parsed.options.seed || !parsed.options.frames) {
        refuse(parsed.error.empty() ? "the replay names no seed or length" : parsed.error);
        return false;
    }
    ParsedScript script = parseInputScript(field(w.segment, "input").value_or(""), "the replay");
    for (const ScriptEvent& line : script.events)
        if (line.isAction() && script.error.empty()) script.error = "the replay holds lines that are not input";
    if (!script.error.empty()) {
        refuse(script.error);
        return false;
    }
    w.options = parsed.options;
    w.script = std::move(script.events);
    pk::seedCosmeticRandomEngine(*w.options.seed);
    w.app = std::make_unique<GameApp>();
    prepareGame(w.options, *w.app);
    std::string error;
    w.frontend = launchHeadless(*w.app, w.options, error);
    if (!w.frontend) {
        refuse(error);
        return false;
    }
    w.session = std::make_unique<SessionRun>(*w.frontend, w.script, w.options);
    return true;
}

// At a run's end: the last one stays on the page; an earlier one must have saved the game the
// next starts from, which plays in a page of its own.
void runEnded() {
    Watch& w = watch();
    if (w.segment + 1 == w.segments) {
        w.ended = true;
        return pkWatchEnded();
    }
    pk::FileWriter::getInstance()->flush();
    if (GameChain::savedInProgress(w.mode) != field(w.segment, "saved").value_or(""))
        return refuse("the chain's saved record does not match: run " + std::to_string(w.segment + 1) +
                      " saves another game");
    pkWatchNextRun(w.segment + 2);
}

// One step of the page's clock: one frame of the game, four when fast, none while paused.
void step() {
    Watch& w = watch();
    if (w.paused || w.ended || w.session->ended()) return;
    ++w.steps;
    for (int i = 0; i < w.speed; ++i) {
        if (w.session->advance()) {
            ++w.frames;
            continue;
        }
        runEnded();
        return;
    }
}

const char* handOver(std::string text) {
    static std::string kept;
    kept = std::move(text);
    return kept.c_str();
}

} // namespace

void watchReplay(const std::string& serviceUrl, const std::string& id, unsigned run, void (*draw)()) {
    watch().draw = draw;
    watch().segment = static_cast<int>(run) - 1;
    pkWatchFetch((serviceUrl + "/v1/games/" + id + "/replay").c_str());
}

// Named and outside any namespace so that the page's script can call them (as _pkWebWatch…).
extern "C" {

/// The replay has arrived (page-watch.js keeps it): its game starts.
EMSCRIPTEN_KEEPALIVE void pkWebWatchStart() {
    Watch& w = watch();
    w.mode = field(TOP, "mode").value_or("");
    w.segments = pkWatchSegments();
    if (!findModeNamed(w.mode)) return refuse("it names no mode of the game");
    if (w.segment >= w.segments)
        return refuse("it was played in " + std::to_string(w.segments) + (w.segments == 1 ? " run" : " runs") +
                      ", not " + std::to_string(w.segment + 1));
    if (const std::string broken = chainBreak(w.segments); !broken.empty()) return refuse(broken);
    pkWatchShowRun(w.segment + 1, w.segments);
    if (!startGame()) return;
    pk::WebMainLoop::start(step, w.draw, true);
}

EMSCRIPTEN_KEEPALIVE void pkWebWatchPause(int paused) { watch().paused = paused != 0; }

EMSCRIPTEN_KEEPALIVE void pkWebWatchFast(int fast) { watch().speed = fast ? FAST : 1; }

/// {"segments":N,"run":R,"frames":F,"steps":S,"paused":B,"speed":N,"ended":B}: the replay's runs,
/// the one shown (1 for the first), the frames its game ran and the page's clock steps they ran in;
/// ended once the last run has ended or the watch was refused.
EMSCRIPTEN_KEEPALIVE const char* pkWebWatchState() {
    const Watch& w = watch();
    return handOver("{\"segments\":" + std::to_string(w.segments) + ",\"run\":" + std::to_string(w.segment + 1) +
                    ",\"frames\":" + std::to_string(w.frames) + ",\"steps\":" + std::to_string(w.steps) +
                    ",\"paused\":" + (w.paused ? "true" : "false") + ",\"speed\":" + std::to_string(w.speed) +
                    ",\"ended\":" + (w.ended ? "true" : "false") + "}");
}

} // extern "C"
