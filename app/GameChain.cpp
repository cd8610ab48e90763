/*
 * Links a game's runs by the bytes of its saved game. On construction it takes the save in
 * progress as hex, reads the mode's chain file, and accepts the chain only when its last segment
 * ended on exactly those bytes. At the end of a run, keep() writes the earlier segments and the
 * new one back as text, or removes the file when the chain no longer holds. The text format lives
 * in readChain and segmentLine, which must change together.
 */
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

// WIDTHxHEIGHT, as --window takes it.
bool isWindowSize(const std::string& text) {
    // For "640x960" the x is at 3, so three digits are checked from 0 and three from 4. Each side
    // needs one to four digits, so "x960" and "64000x960" fail.
    const size_t x = text.find('x');
    const auto digits = [&text](size_t from, size_t count) {
        return count > 0 && count <= 4 && text.find_first_not_of("0123456789", from) >= from + count;
    };
    return x != std::string::npos && digits(0, x) && digits(x + 1, text.size() - x - 1);
}

// The file: a header line, then each segment as "segment SEED FRAMES FROM SAVED BEST STATE WINDOW"
// ("-" for no FROM; older files end at SAVED or at STATE), its input lines, and "end".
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
        // When BEST or STATE is missing, both go back to their defaults and only the seed stays.
        // The stream remains failed, so the next read leaves the window empty.
        if (!(words >> segment.start.best >> segment.start.randomState)) segment.start = {segment.start.seed, "", 0};
        if (words >> segment.window && !isWindowSize(segment.window)) return {};
        segment.from = from == "-" ? "" : from;
        while (std::getline(in, line) && line != "end") segment.input.push_back(line);
        // A file cut short before "end" refuses the whole chain, not just its last segment.
        if (line != "end") return {};
        chain.push_back(segment);
    }
    return chain;
}

std::string segmentLine(const ChainSegment& s) {
    std::string line = "segment " + std::to_string(s.start.seed) + " " + std::to_string(s.frames) + " " +
                       (s.from.empty() ? "-" : s.from) + " " + s.saved + " " + std::to_string(s.start.best) + " " +
                       s.start.randomState;
    // A window read back without its state before it would be taken for the state.
    if (!s.window.empty() && !s.start.randomState.empty()) line += " " + s.window;
    return line;
}

} // namespace

std::string GameChain::pathFor(const std::string& mode) { return SaveFile::pathOf(mode + ".chain"); }

std::string GameChain::savedInProgress(const std::string& mode) {
    const ModeEntry* entry = findModeNamed(mode);
    if (!entry) return {};
    // Asks for one byte more than a save holds, so that a longer file does not pass for one of the
    // right size.
    const auto bytes = SaveFile::readPrefix(SaveFile::pathOf(entry->saveFile), ModeSave::FILE_SIZE + 1);
    if (!bytes) return {};
    const std::optional<ModeSave> save = ModeSave::fromBytes(*bytes);
    return save && save->canContinue ? hex(*bytes) : "";
}

bool GameChain::restoreSaved(const std::string& mode, const std::string& record) {
    const ModeEntry* entry = findModeNamed(mode);
    // Only lowercase digits pass, the form hex() writes; "0aff" becomes the two bytes 0x0a and
    // 0xff.
    if (!entry || record.size() % 2 != 0 || record.find_first_not_of("0123456789abcdef") != std::string::npos)
        return false;
    std::string bytes;
    for (size_t i = 0; i < record.size(); i += 2)
        bytes += static_cast<char>(std::stoi(record.substr(i, 2), nullptr, 16));
    std::ofstream file(SaveFile::pathOf(entry->saveFile), std::ios::binary);
    file << bytes;
    // Closing before the test lets a failure to flush the last bytes count too.
    file.close();
    return !file.fail();
}

GameChain::GameChain(std::string mode) : mode_(std::move(mode)) {
    if (mode_.empty()) return;
    from_ = savedInProgress(mode_);
    // A fresh game stops here: nothing before it, and intact_ still true.
    if (from_.empty()) return;
    before_ = readChain(pathFor(mode_));
    intact_ = !before_.empty() && before_.back().saved == from_;
}

void GameChain::keep(const ChainSegment& current) const {
    if (mode_.empty()) return;
    const std::string path = pathFor(mode_);
    // An empty `saved` means no game is in progress. A default segment has one, which is how
    // GameReplay::dropChain removes the file.
    if (!intact_ || current.saved.empty()) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return;
    }
    std::string text = std::string(HEADER) + "\n";
    std::vector<ChainSegment> chain = before_;
    chain.push_back(current);
    for (const ChainSegment& s : chain) {
        text += segmentLine(s) + "\n";
        for (const std::string& line : s.input) text += line + "\n";
        text += "end\n";
    }
    SaveFile::writeReplacing(path, std::vector<uint8_t>(text.begin(), text.end()));
}
