#include "GameChain.h"

#include "Core/ModeSave.h"
#include "Core/ModeTable.h"
#include "Persistence/SaveFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

constexpr const char* HEADER = "plonkit chain";

std::string hex(const std::vector<uint8_t>& bytes) {
    std::string text;
    char pair[3];
    for (uint8_t b : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", b);
        text += pair;
    }
    return text;
}

// The file: a header line, then each segment as "segment SEED FRAMES FROM SAVED BEST STATE" ("-"
// for no FROM; files from before BEST and STATE end at SAVED), its input lines, and "end".
std::vector<ChainSegment> readChain(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::vector<ChainSegment> chain;
    if (!std::getline(in, line) || line != HEADER) return {};
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word, from;
        ChainSegment segment;
        if (!(words >> word >> segment.start.seed >> segment.frames >> from >> segment.saved) || word != "segment")
            return {};
        if (!(words >> segment.start.best >> segment.start.randomState)) segment.start = {segment.start.seed, "", 0};
        segment.from = from == "-" ? "" : from;
        while (std::getline(in, line) && line != "end") segment.input.push_back(line);
        if (line != "end") return {};
        chain.push_back(segment);
    }
    return chain;
}

} // namespace

std::string GameChain::pathFor(const std::string& mode) { return SaveFile::pathOf(mode + ".chain"); }

std::string GameChain::savedInProgress(const std::string& mode) {
    const ModeEntry* entry = findModeNamed(mode);
    if (!entry) return {};
    const auto bytes = SaveFile::readPrefix(SaveFile::pathOf(entry->saveFile), ModeSave::FILE_SIZE + 1);
    if (!bytes) return {};
    const std::optional<ModeSave> save = ModeSave::fromBytes(*bytes);
    return save && save->canContinue ? hex(*bytes) : "";
}

GameChain::GameChain(std::string mode) : mode_(std::move(mode)) {
    if (mode_.empty()) return;
    from_ = savedInProgress(mode_);
    if (from_.empty()) return;
    before_ = readChain(pathFor(mode_));
    intact_ = !before_.empty() && before_.back().saved == from_;
}

void GameChain::keep(const ChainSegment& current) const {
    if (mode_.empty()) return;
    const std::string path = pathFor(mode_);
    if (!intact_ || current.saved.empty()) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return;
    }
    std::string text = std::string(HEADER) + "\n";
    std::vector<ChainSegment> chain = before_;
    chain.push_back(current);
    for (const ChainSegment& s : chain) {
        text += "segment " + std::to_string(s.start.seed) + " " + std::to_string(s.frames) + " " +
                (s.from.empty() ? "-" : s.from) + " " + s.saved + " " + std::to_string(s.start.best) + " " +
                s.start.randomState + "\n";
        for (const std::string& line : s.input) text += line + "\n";
        text += "end\n";
    }
    SaveFile::writeReplacing(path, std::vector<uint8_t>(text.begin(), text.end()));
}
