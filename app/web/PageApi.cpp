#include "PageApi.h"

#include "Program.h"

#include "App/StateDump.h"

#include <pk/files/FileUtils.h>
#include <pk/sched/Director.h>
#include <pk/web/WebInput.h>
#include <pk/web/WebMainLoop.h>

#include <emscripten/emscripten.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

// JavaScript inside: clang-format would break its operators.
// clang-format off
EM_JS(void, showPageMessage, (const char* text), { Module.pkShowMessage(UTF8ToString(text)); });
EM_JS(void, pageIsReady, (bool scripted), { Module.pkReady(scripted); });
EM_JS(void, pageDrewFrame, (), { Module.pkDrewFrame(); });
EM_JS(void, pageLogLine, (const char* line, bool problem), { Module.pkLogLine(UTF8ToString(line), problem); });
// clang-format on

namespace {

// Strings handed to the page stay alive until the next call.
const char* handOver(std::string text) {
    static std::string kept;
    kept = std::move(text);
    return kept.c_str();
}

// A missing file reads as an empty string, so a run that ended before its dump was written gives
// an empty "dump".
std::string readWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string jsonString(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            quoted += escaped;
            continue;
        }
        quoted += c;
    }
    return quoted + "\"";
}

// Set before the run starts, so a run that fails uses up the page load too.
bool ranOnce = false;

} // namespace

// Named and outside any namespace so that the page's script can call them (as _pkWeb…).
extern "C" {

/// `plonkit --headless ARGS --input SCRIPT`, once per page load (launching twice would stack
/// the first game's scaling onto the second): {"status":N,"dump":"…","log":"…"}.
EMSCRIPTEN_KEEPALIVE const char* pkWebRun(const char* argumentsText, const char* scriptText) {
    if (ranOnce) return handOver(R"({"status":2,"dump":"","log":"one run per page load: reload the page"})");
    ranOnce = true;
    const std::string input = "/run/input.txt", dump = "/run/dump.json", files = "/run/files";
    std::vector<std::string> words = {"plonkit", "--headless", "--data-dir",   "/run/data",
                                      "--input", input,        "--dump-state", dump};
    std::istringstream given(argumentsText);
    for (std::string word; given >> word;) words.push_back(word);
    std::filesystem::create_directories("/run/data");
    // What the script's lines write by a relative name (screenshot FILE, dump FILE) lands here, for
    // plonkit.files().
    std::filesystem::create_directories(files);
    std::filesystem::current_path(files);
    std::ofstream(input, std::ios::binary) << scriptText;
    std::vector<const char*> argv;
    for (const std::string& word : words) argv.push_back(word.c_str());
    const int status =
        runProgram(static_cast<int>(argv.size()), argv.data(), pk::FileUtils::getInstance()->getResourceRoot());
    std::string json = readWhole(dump);
    while (!json.empty() && json.back() == '\n') json.pop_back();
    return handOver("{\"status\":" + std::to_string(status) + ",\"dump\":" + jsonString(json) + "}");
}

/// The game now; its "sounds" are those played since the page's previous dump.
EMSCRIPTEN_KEEPALIVE const char* pkWebDump() {
    // This mark is separate from the one a scripted run keeps for its own dumps.
    static StateDump::SoundMark sounds;
    const pk::Director* director = pk::Director::getInstance();
    return handOver(StateDump::toJson(director->getTotalFrames(), director->getTotalTime(), sounds));
}

EMSCRIPTEN_KEEPALIVE const char* pkWebInfo() {
    const pk::Director* director = pk::Director::getInstance();
    const pk::Size frame = director->getFrameSize(), win = director->getWinSize();
    const pk::WebMainLoop::Timing& timing = pk::WebMainLoop::timing();
    std::string json = "{\"frame\":[" + std::to_string(frame.width) + "," + std::to_string(frame.height) +
                       "],\"win\":[" + std::to_string(win.width) + "," + std::to_string(win.height) +
                       "],\"timing\":{\"frames\":" + std::to_string(timing.frames) +
                       ",\"steps\":" + std::to_string(timing.steps) +
                       ",\"stepMs\":" + std::to_string(timing.stepMilliseconds) +
                       ",\"drawMs\":" + std::to_string(timing.drawMilliseconds) + "}";
    // "lastInput" is left out altogether while the page has no input object.
    if (const pk::WebInput* input = pageInput()) {
        const pk::WebInput::Delivered& last = input->lastDelivered();
        json += ",\"lastInput\":{\"kind\":" + std::to_string(static_cast<int>(last.kind)) +
                ",\"x\":" + std::to_string(last.location.x) + ",\"y\":" + std::to_string(last.location.y) +
                ",\"count\":" + std::to_string(last.count) + "}";
    }
    return handOver(json + "}");
}

} // extern "C"
