/*
 * Helpers that set up the surroundings of a game test and read back its results. They work on the
 * engine's and the game's shared objects, so they report whatever state the running test has left
 * there. A writable directory should be made before anything is saved and removed at the end.
 */
#include "game/GameTestSupport.h"

#include "App/GameApp.h"
#include "Components/ComBoardManager.h"
#include "Components/ComGroup.h"
#include "Core/GameManager.h"

#include <pk/audio/AudioEngine.h>
#include <pk/files/FileUtils.h>
#include <pk/render/SpriteFrame.h>
#include <pk/scene/Sprite.h>

#include <cstdlib>

namespace {
GameManager* game() { return GameManager::getInstance(); }
} // namespace

std::filesystem::path useFreshWritableDir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp writes the final name over the Xs, so the string must be modifiable. On failure the
    // engine's writable path stays as it was.
    if (!mkdtemp(pattern.data())) return {};
    pk::FileUtils::getInstance()->setWritablePath(pattern);
    return pattern;
}

void removeWritableDir(const std::filesystem::path& dir) {
    pk::FileUtils::getInstance()->setWritablePath("");
    if (dir.empty()) return;
    // With an error code remove_all reports a failure instead of throwing, so clean-up cannot fail
    // a test.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

std::vector<std::string> played(Plays which) {
    std::vector<std::string> files;
    for (const auto& call : pk::AudioEngine::recordedCalls()) {
        // Music wants looping calls and Effects wants the others: for Effects the left side is
        // false, which matches a loop of false.
        const bool wanted = which == Plays::All || (which == Plays::Music) == call.loop;
        if (call.what == "play" && wanted) files.push_back(call.file);
    }
    return files;
}

int timesPlayed(const std::string& file) {
    int times = 0;
    for (const std::string& name : played()) times += name == file;
    return times;
}

int landedCells() {
    int count = 0;
    for (int column = 0; column < ComBoardManager::Columns; ++column)
        for (int row = 0; row < ComBoardManager::Rows; ++row) {
            const pk::Sprite* cell = ComBoardManager::getCell(column, row);
            // An empty cell is null and adds nothing.
            count += cell && cell->getTag() == NodeTags::LANDED_CELL;
        }
    return count;
}

Indices indicesOf(const ComGroup* piece) {
    Indices indices;
    if (!piece) return indices;
    for (const auto& block : piece->getBlocks()) {
        const pk::Vec2 index = ComBoardManager::GetIndexFromPosition(block->getPosition());
        indices.emplace_back(int(index.x), int(index.y));
    }
    return indices;
}

void loadGameSheets() {
    for (const char* sheet : GameApp::SPRITE_SHEETS)
        pk::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
}

// Each function fetches the manager when it is called, so building this table does not create one.
const PlayStopper PlayStoppers[3] = {
    {"paused", [](bool on) { game()->setPaused(on); }},
    {"touch locked", [](bool on) { game()->lockTouch(on); }},
    {"game over", [](bool on) { game()->setGameOver(on); }},
};
