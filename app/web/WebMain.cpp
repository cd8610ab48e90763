// plonkit in the browser: the page's program. It opens WebGL on the canvas, reads the saved
// games back from IndexedDB, then either launches the game, played by touch on animation frames,
// or (with ?clock=virtual) waits for the page's script to run a whole headless game through
// `plonkit.run`, as `plonkit --headless` does, and shows where that game ended.
// Query: ?seed=N (the piece sequence), ?mode=classic|endless|challenge|time (straight to a game),
// ?clock=virtual, ?scores=URL (the score service lost games are sent to), ?replay=ID (watch
// that game from the service ?scores names; ?run=N and ?fast=1 for the page of each later run).

#include "PageApi.h"
#include "PageWatch.h"
#include "RunLog.h"
#include "WebServices.h"

#include "ModeStart.h"
#include "Options.h"
#include "ServiceStack.h"

#include "App/GameApp.h"
#include "Core/ModeTable.h"

#include <pk/backend/AudioDevice.h>
#include <pk/backend/FixedStepClock.h>
#include <pk/base/Log.h>
#include <pk/base/Random.h>
#include <pk/files/FileUtils.h>
#include <pk/render/DrawList.h>
#include <pk/sched/Director.h>
#include <pk/web/WebAudioDevice.h>
#include <pk/web/WebCanvas.h>
#include <pk/web/WebGlRenderer.h>
#include <pk/web/WebInput.h>
#include <pk/web/WebLifecycle.h>
#include <pk/web/WebMainLoop.h>
#include <pk/web/WebStorage.h>

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <string>

// JavaScript inside: clang-format would break its operators.
// clang-format off
EM_JS(char*, pkWebQueryValue, (const char* nameText), {
    const value = new URLSearchParams(window.location.search).get(UTF8ToString(nameText));
    return value === null ? 0 : allocateUTF8(value);
});
// clang-format on

namespace {

constexpr const char* RESOURCE_ROOT = "/assets";

std::optional<std::string> queryValue(const char* name) {
    // The text was allocated on the JavaScript side and is freed here once copied. A missing
    // parameter gives null, while "?seed=" gives an empty string, and callers can tell the two
    // apart.
    char* value = pkWebQueryValue(name);
    if (!value) return std::nullopt;
    std::string text(value);
    std::free(value);
    return text;
}

struct Page {
    pk::WebCanvas canvas;
    std::unique_ptr<pk::WebGlRenderer> renderer;
    std::unique_ptr<GameApp> app;
    std::unique_ptr<pk::WebAudioDevice> audio;
    std::unique_ptr<pk::WebInput> input;
    std::unique_ptr<pk::WebLifecycle> lifecycle;
    WebServices services;
    std::optional<ServiceStack> stack;
    pk::DrawList list;
    bool scripted = false;
};

Page& page() {
    // Never deleted: main() returns early, and the callbacks go on using it.
    static Page* only = new Page();
    return *only;
}

void draw() {
    Page& p = page();
    p.list.clear();
    pk::Director::getInstance()->buildDrawList(p.list);
    if (drawOnCanvas(p.list)) pageDrewFrame();
}

// The service comes from the page's address, which anyone can link to: only a web address may
// become the rank button's tab or a request's target.
std::string scoresQuery() {
    std::string url = queryValue("scores").value_or("");
    while (!url.empty() && url.back() == '/') url.pop_back();
    if (url.empty() || url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0) return url;
    pk::log("?scores=%s: not an http or https address; no score service is used", url.c_str());
    return {};
}

unsigned long framesRun() { return pk::Director::getInstance()->getTotalFrames(); }

// What the page's input gave the game, as the replay's line for the frame it reaches the game on.
void heard(ScriptEvent::Kind kind, pk::Vec2 location = {}, pk::KeyCode key = pk::KeyCode::None) {
    ScriptEvent input;
    input.kind = kind;
    input.location = location;
    input.key = key;
    page().stack->heard(framesRun(), input);
}

void heardInput(const pk::WebInput::Delivered& input) {
    using Kind = pk::WebInput::Kind;
    switch (input.kind) {
    case Kind::TouchBegan: heard(ScriptEvent::TOUCH_BEGAN, input.location); break;
    case Kind::TouchMoved: heard(ScriptEvent::TOUCH_MOVED, input.location); break;
    // Replays know no cancel: the game hears a cancelled touch end where it was.
    case Kind::TouchEnded:
    case Kind::TouchCancelled: heard(ScriptEvent::TOUCH_ENDED, input.location); break;
    case Kind::KeyPressed: heard(ScriptEvent::KEY, {}, static_cast<pk::KeyCode>(input.key)); break;
    }
}

void step() { pk::Director::getInstance()->runFrame(pk::FixedStepClock::STEP); }

void changeLife(bool background) {
    Page& p = page();
    p.input->setBackground(background);
    heard(background ? ScriptEvent::BACKGROUND : ScriptEvent::FOREGROUND);
    if (background) {
        p.app->enterBackground();
        pk::WebStorage::flush();
        pk::WebMainLoop::pause();
    } else {
        p.app->enterForeground();
        pk::WebMainLoop::resume();
    }
    p.audio->setSuspended(background);
}

void launchGame() {
    Page& p = page();
    p.audio = std::make_unique<pk::WebAudioDevice>();
    pk::setAudioDevice(p.audio.get());
    Options options;
    options.scoresUrl = scoresQuery();
    if (const std::optional<std::string> seed = queryValue("seed")) {
        options.seed = static_cast<uint32_t>(std::strtoul(seed->c_str(), nullptr, 10));
    } else if (!options.scoresUrl.empty()) {
        // A game sent to a service names its seed, so it must be one the page knows.
        options.seed = std::random_device{}();
    }
    if (options.seed) pk::seedRandomEngine(*options.seed);
    options.mode = queryValue("mode").value_or("");
    if (!options.mode.empty() && !findModeNamed(options.mode)) {
        pk::log("?mode=%s: there is no such mode (classic, endless, challenge, time); the main menu opens",
                options.mode.c_str());
        options.mode.clear();
    }
    const std::string& mode = options.mode;
    p.stack.emplace(p.services, options, framesRun);
    p.app = std::make_unique<GameApp>();
    startChosenMode(mode, *p.app);
    p.app->initSurfaceAttributes();
    p.canvas.fitToPage();
    pk::Director::getInstance()->setFrameSize(p.canvas.uprightSize());
    if (!p.app->launch()) {
        showPageMessage("The game failed to start.");
        return;
    }
    p.input = std::make_unique<pk::WebInput>(p.canvas);
    p.input->setListener(heardInput);
    p.lifecycle = std::make_unique<pk::WebLifecycle>(changeLife);
    pk::WebMainLoop::start(step, draw, true);
}

bool isNumber(const std::string& text, size_t mostDigits) {
    return !text.empty() && text.size() <= mostDigits && text.find_first_not_of("0123456789") == std::string::npos;
}

// ?replay=ID: only a game's number, from a service named by a web address; ?run=N, which of its
// runs (the page of each run loads the next one's).
void watchQueried(const std::string& id) {
    constexpr size_t MOST_ID_DIGITS = 18, MOST_RUN_DIGITS = 4;
    const std::string service = scoresQuery();
    if (service.empty()) return showPageMessage("A game to watch comes from a score service: add ?scores=URL.");
    if (!isNumber(id, MOST_ID_DIGITS))
        return showPageMessage("?replay= wants the number of a game on the score service.");
    const std::string run = queryValue("run").value_or("1");
    if (!isNumber(run, MOST_RUN_DIGITS) || std::stoul(run) == 0)
        return showPageMessage("?run= wants the number of one of the game's runs, 1 for its first.");
    page().canvas.fitToPage();
    watchReplay(service, id, static_cast<unsigned>(std::stoul(run)), draw);
}

void storageReady() {
    Page& p = page();
    if (const std::optional<std::string> replay = queryValue("replay")) {
        watchQueried(*replay);
    } else if (p.scripted) {
        p.canvas.fitToPage();
        pk::Director::getInstance()->setFrameSize(p.canvas.uprightSize());
        pk::WebMainLoop::start(step, draw, false);
    } else {
        launchGame();
    }
    pageIsReady(p.scripted);
}

} // namespace

int main() {
    // Every line is kept for plonkit.log(); the console shows the problems, as a desktop terminal does.
    pk::setLogSink([](const std::string& line) { pageLogLine(line.c_str(), RunLog::isProblem(line)); });
    Page& p = page();
    p.canvas.fitToPage();
    p.renderer = pk::WebGlRenderer::open(pk::WebCanvas::SELECTOR);
    if (!p.renderer) {
        showPageMessage("Plonkit! draws with WebGL, which this browser does not offer or has turned off.");
        return 0;
    }
    p.scripted = queryValue("clock") == std::optional<std::string>("virtual");
    pk::FileUtils::getInstance()->setResourceRoot(RESOURCE_ROOT);
    pk::FileUtils::getInstance()->setWritablePath(pk::WebStorage::DIRECTORY);
    pk::WebStorage::open(storageReady);
    return 0;
}

const pk::WebInput* pageInput() { return page().input.get(); }

bool drawOnCanvas(const pk::DrawList& list, bool always) {
    Page& p = page();
    const pk::Size frame = pk::Director::getInstance()->getFrameSize();
    const pk::Size buffer = p.canvas.fitToPage();
    if (always) p.renderer->forget();
    return p.renderer->draw(list, pk::FrameMapping::fromDirector(), frame, buffer, p.canvas.letterbox(frame));
}

pk::Letterbox frameOnCanvas() { return page().canvas.letterbox(pk::Director::getInstance()->getFrameSize()); }
