// What a save costs on the main thread: a mode's game (pause, background), the settings and the
// achievement record (every clearing landing keeps its row count). Each write goes to a temporary
// file that is synced and renamed over the old one.

#include "Components/ComBoardManager.h"
#include "Core/GameManager.h"
#include "Persistence/UserData.h"

#include <pk/base/Log.h>
#include <pk/files/FileUtils.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "plonkit-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
        pk::FileUtils::getInstance()->setWritablePath(path_.string());
        pk::setLogSink([](const std::string&) {});
        ComBoardManager::resetBoards(ComBoardManager::GAME_ROWS, ComBoardManager::GAME_COLUMNS);
        GameManager::getInstance()->init();
        UserData::getInstance()->init();
    }
    ~ScratchDir() {
        pk::setLogSink({});
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

private:
    std::filesystem::path path_;
};

void BM_SaveMode(benchmark::State& state) {
    ScratchDir dir;
    GameManager::getInstance()->setStarted(true);
    for (auto _ : state) UserData::getInstance()->saveMode(MODE_CLASSIC);
}
BENCHMARK(BM_SaveMode)->Unit(benchmark::kMicrosecond);

void BM_SaveData(benchmark::State& state) {
    ScratchDir dir;
    for (auto _ : state) UserData::getInstance()->saveData();
}
BENCHMARK(BM_SaveData)->Unit(benchmark::kMicrosecond);

void BM_ClearedRowProgress(benchmark::State& state) {
    ScratchDir dir;
    for (auto _ : state) UserData::getInstance()->getArchievement().countUpClearLine(1);
}
BENCHMARK(BM_ClearedRowProgress)->Unit(benchmark::kMicrosecond);

} // namespace
