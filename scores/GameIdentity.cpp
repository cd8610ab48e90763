#include "GameIdentity.h"

#include "InputScript.h"
#include "Sha256.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double FRAMES_PER_SECOND = 60;

const nlohmann::json* field(const nlohmann::json& segment, const char* name) {
    return segment.contains(name) ? &segment[name] : nullptr;
}

// Each line as the game reads it: a time is its frame however it is written, a comment is
// nothing, and a line holding a line break is the two lines the game hears.
std::optional<std::vector<std::string>> heardInput(const nlohmann::json& segment) {
    const nlohmann::json* input = field(segment, "input");
    if (!input || !input->is_array()) return std::nullopt;
    std::string text;
    for (const nlohmann::json& line : *input) {
        if (!line.is_string()) return std::nullopt;
        text += line.get<std::string>() + '\n';
    }
    const ParsedScript parsed = parseInputScript(text, "replay");
    if (!parsed.error.empty()) return std::nullopt;
    std::vector<std::string> lines;
    lines.reserve(parsed.events.size());
    for (const ScriptEvent& event : parsed.events) {
        const std::string formatted = formatScriptLine(event);
        lines.push_back(std::to_string(std::lround(event.at * FRAMES_PER_SECOND)) +
                        formatted.substr(formatted.find(' ')));
    }
    return lines;
}

// The best is left out where it changes no score: the same play from the same generators is the
// same game, whatever a copy claims it began with. The time mode's bonus reads the best, so there
// it is part of the start; the frame's size always is (the layout sets the game's timing).
std::optional<nlohmann::json> start(const nlohmann::json& segment, bool bestDecides) {
    if (!segment.is_object()) return std::nullopt;
    nlohmann::json out = nlohmann::json::object();
    if (const nlohmann::json* state = field(segment, "randomState")) out["randomState"] = *state;
    else if (const nlohmann::json* seed = field(segment, "seed")) out["seed"] = *seed;
    if (const nlohmann::json* from = field(segment, "from")) out["from"] = *from;
    if (const nlohmann::json* best = field(segment, "best"); best && bestDecides) out["best"] = *best;
    if (const nlohmann::json* window = field(segment, "window")) out["window"] = *window;
    return out;
}

std::optional<unsigned long> frames(const nlohmann::json& segment) {
    const nlohmann::json* length = field(segment, "frames");
    if (!length || !length->is_number_integer() || (!length->is_number_unsigned() && length->get<int64_t>() < 0))
        return std::nullopt;
    return length->get<unsigned long>();
}

unsigned long frameOf(const std::string& line) { return std::stoul(line.substr(0, line.find(' '))); }

} // namespace

std::optional<std::string> startHash(const nlohmann::json& replay) {
    if (!replay.is_object() || !replay.contains("mode") || !replay["mode"].is_string()) return std::nullopt;
    const bool bestDecides = replay["mode"] == "time";
    nlohmann::json decided = {{"mode", replay["mode"]}, {"before", nlohmann::json::array()}};
    if (const nlohmann::json* before = field(replay, "before")) {
        if (!before->is_array()) return std::nullopt;
        for (const nlohmann::json& segment : *before) {
            std::optional<nlohmann::json> begun = start(segment, bestDecides);
            const auto heard = heardInput(segment);
            const auto length = frames(segment);
            if (!begun || !heard || !length) return std::nullopt;
            (*begun)["input"] = *heard;
            (*begun)["frames"] = *length;
            decided["before"].push_back(std::move(*begun));
        }
    }
    const std::optional<nlohmann::json> begun = start(replay, bestDecides);
    if (!begun) return std::nullopt;
    decided["start"] = *begun;
    return sha256(decided.dump());
}

std::optional<GameIdentity> identify(const nlohmann::json& replay) {
    std::optional<std::string> begun = startHash(replay);
    if (!begun) return std::nullopt;
    auto heard = heardInput(replay);
    const auto length = frames(replay);
    if (!heard || !length) return std::nullopt;
    return GameIdentity{std::move(*begun), std::move(*heard), *length};
}

bool sameGame(const GameIdentity& a, const GameIdentity& b) {
    if (a.startHash != b.startHash) return false;
    const unsigned long end = std::min(a.frames, b.frames);
    auto heardBefore = [end](const std::vector<std::string>& input) {
        std::vector<std::string> heard;
        for (const std::string& line : input)
            if (frameOf(line) < end) heard.push_back(line);
        return heard;
    };
    return heardBefore(a.input) == heardBefore(b.input);
}

bool covers(const GameIdentity& game, const GameIdentity& kept) {
    return kept.frames <= game.frames && sameGame(game, kept);
}

std::string startHashOf(const std::string& replay) {
    return startHash(nlohmann::json::parse(replay, nullptr, false)).value_or("");
}
