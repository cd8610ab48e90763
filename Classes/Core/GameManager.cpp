/*
 * Holds the state of the whole game in one State record and runs the services around it: scene
 * changes, sound, scoring, the clock's text and the snapshot for saving. resetGame prepares a new
 * round, addScore then advances score, goal and level together, and getCurrGameState copies the
 * result into a ModeSave. Settings, best scores, achievements, ads and the board are reached only
 * through FloorHooks. An id of 0 for the tick or the music means that no such sound is held.
 */
#include "Core/GameManager.h"

#include "Core/FloorHooks.h"
#include "Core/SafeInt.h"
#include "Core/TuningValues.h"

#include <pk/audio/AudioEngine.h>
#include <pk/base/Log.h>
#include <pk/scene/Scene.h>
#include <pk/sched/Director.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr float MUSIC_VOLUME = 0.4f;

// Expects 0 to 99: 7 gives "07", while 123 would give "123".
std::string twoDigits(int value) { return std::to_string(value / 10) + std::to_string(value % 10); }

} // namespace

bool GameManager::init() {
    // Replaces the whole record, the scene table included, so scenes have to be registered after
    // this call.
    s_ = State{};
    return true;
}

// ── scenes and ads ──────────────────────────────────────────────────────────────────────────

void GameManager::runSceneWithID(int id) {
    auto entry = std::find_if(s_.scenes.begin(), s_.scenes.end(), [id](const SceneEntry& e) { return e.id == id; });
    if (entry == s_.scenes.end() || !entry->create) return;
    pk::Scene* scene = entry->create();
    if (!scene) return;
    pk::Director* director = pk::Director::getInstance();
    // The first scene has nothing to fade from, so its fadeSeconds is ignored.
    if (!director->getRunningScene()) {
        director->runWithScene(scene);
    } else if (entry->fadeSeconds > 0) {
        director->replaceSceneWithFade(scene, entry->fadeSeconds);
    } else {
        director->replaceScene(scene);
    }
    // Set only once a scene was created and handed over; an unknown id or a failed creation leaves
    // the old id in place.
    s_.sceneId = id;
}

void GameManager::showAds() { FloorHooks::showBanner(true); }
void GameManager::hideAds() { FloorHooks::showBanner(false); }
void GameManager::showFullAds() { FloorHooks::showInterstitial(); }

// ── sound ───────────────────────────────────────────────────────────────────────────────────

void GameManager::playEffect(const char* file) {
    if (!file) return;
    int id = 0;
    if (FloorHooks::isSoundOn()) {
        id = pk::AudioEngine::play(file, false, 1.0f);
        if (id == pk::AudioEngine::INVALID_ID) id = 0;
    }
    // Only the tick's id is kept, because it is the one effect stopSound can stop. With sound off
    // or a failed play it becomes 0.
    if (std::strcmp(file, TICK_SOUND) == 0) s_.tickId = id;
}

void GameManager::preloadEffects() {
    for (const char* file : EFFECT_SOUNDS) pk::AudioEngine::preload(file);
}

void GameManager::stopSound(const char* file) {
    if (!file || std::strcmp(file, TICK_SOUND) != 0 || s_.tickId == 0) return;
    pk::AudioEngine::stop(s_.tickId);
    s_.tickId = 0;
}

void GameManager::playBackground(const char* file) {
    if (!file) return;
    // Copied first because `file` may point into one of the two names reassigned below.
    std::string next = file;
    if (!s_.currentMusic.empty()) s_.previousMusic = s_.currentMusic;
    s_.currentMusic = next;
    if (s_.musicId != 0) pk::AudioEngine::stop(s_.musicId);
    s_.musicId = 0;
    // The names are already updated here, so the chosen track is remembered even while music is
    // off.
    if (!FloorHooks::isMusicOn()) return;
    int id = pk::AudioEngine::play(next, true, MUSIC_VOLUME);
    s_.musicId = id == pk::AudioEngine::INVALID_ID ? 0 : id;
    s_.musicPlayed = true;
}

// True pauses and false resumes, despite the name. False comes back only when the track is in the
// error state and there is no name to restart from.
bool GameManager::setBackgroundPlaying(bool pause) {
    if (pause) {
        pk::AudioEngine::pause(s_.musicId);
        return true;
    }
    switch (pk::AudioEngine::getState(s_.musicId)) {
    case pk::AudioState::Error: {
        if (s_.currentMusic.empty()) return false;
        // A local copy keeps the name valid while playBackground rewrites currentMusic.
        std::string current = s_.currentMusic;
        playBackground(current.c_str());
        return true;
    }
    case pk::AudioState::Paused: pk::AudioEngine::resume(s_.musicId); return true;
    default: return true;
    }
}

void GameManager::setPauseAll(bool pause) {
    if (pause) {
        pk::AudioEngine::pauseAll();
    } else {
        pk::AudioEngine::resumeAll();
    }
}

// ── game state ──────────────────────────────────────────────────────────────────────────────

void GameManager::resetGame() {
    s_.time = 0;
    s_.combo = 0;
    s_.hardCount = 0;
    s_.level = 1;
    s_.gameOver = false;
    s_.touchLocked = true;
    s_.score = 0;
    s_.highScore = false;
    s_.started = false;
    // Needs the level set above, since the goal is computed from it.
    s_.goal = getRequiredScore();
    logLevel();
    s_.held = HeldPiece{};
    s_.held.angle = 0;
    s_.reserved = false;
}

void GameManager::logLevel() const {
    pk::log("Level == %d, next target %d , currScore %d", s_.level, s_.goal, s_.score);
}

// ── scoring ─────────────────────────────────────────────────────────────────────────────────

int GameManager::addScore(int points, int rows, bool& levelUp) {
    const int oldScore = s_.score;
    s_.score = SafeInt::add(s_.score, points);
    // Widened before the minus sign, so negating the smallest int cannot overflow.
    s_.goal = SafeInt::add(s_.goal, -int64_t{rows});

    FloorHooks::countScore(s_.mode, s_.score, rows);

    if (s_.goal <= 0) {
        s_.level = SafeInt::add(s_.level, 1);
        // Rows cleared beyond the old goal do not count towards the new one.
        s_.goal = getRequiredScore();
        logLevel();
        levelUp = true;
        FloorHooks::countLevel(s_.level);
    }

    // True only for the call that crosses the stored best: with a best of 1000, going from 900 to
    // 1100 sets it, and going on to 1200 clears it again.
    s_.highScore = FloorHooks::beatsBest(s_.score) && !FloorHooks::beatsBest(oldScore);
    return s_.score;
}

int GameManager::getRequiredScore() const { return requiredScoreAt(s_.level); }

// The goal grows by the tuning value with each level: a value of 5 asks for 10 rows at level 1 and
// 15 at level 2. The product is taken in double and clamped, so a huge level cannot overflow.
int GameManager::requiredScoreAt(int level) {
    return SafeInt::clampToInt(static_cast<double>(getConfigNum(tuning::VALUE_LEVEL)) *
                               (static_cast<double>(level) + 1));
}

void GameManager::setHighScore() { FloorHooks::storeBest(s_.score); }

// A negative clock reads as 0. At 3725 seconds the three texts below are "1", "02" and "05".
int GameManager::wholeSeconds() const { return std::max(0, SafeInt::clampToInt(s_.time)); }

std::string GameManager::formatTimeH() const { return std::to_string(wholeSeconds() / 3600); }
std::string GameManager::formatTimeM() const { return twoDigits(wholeSeconds() / 60 % 60); }
std::string GameManager::formatTimeS() const { return twoDigits(wholeSeconds() % 60); }

// ── saving ──────────────────────────────────────────────────────────────────────────────────

ModeSave GameManager::getCurrGameState() const {
    ModeSave save;
    for (int column = 0; column < ModeSave::Columns; ++column) {
        for (int row = 0; row < ModeSave::Rows; ++row) {
            save.cell(column, row) = FloorHooks::isLandedCell(column, row) ? 1 : 0;
        }
    }
    save.clock = std::min(wholeSeconds(), ModeSave::MAX_CLOCK);
    save.clockCopy = save.clock;
    // Values the game could never load again are saved as their neutral form, so the file
    // always restores.
    save.level = std::max(1, s_.level);
    save.score = s_.score;
    save.hardCount = s_.hardCount;
    save.goal = s_.goal;
    save.combo = s_.combo;
    // Type and colour are accepted or rejected together, so a bad value in either one saves an
    // empty slot with angle 0. The range test relies on the order of both enums, with the NONE
    // entries last.
    bool holdKnown = s_.held.type >= GROUP_O && s_.held.type <= GROUP_NONE && s_.held.color >= COLOR_BLUE &&
                     s_.held.color <= COLOR_NONE;
    save.holdType = holdKnown ? s_.held.type : GROUP_NONE;
    save.holdColor = holdKnown ? s_.held.color : COLOR_NONE;
    save.holdAngle = holdKnown && s_.held.angle >= 0 && s_.held.angle <= ModeSave::MAX_HOLD_ANGLE ? s_.held.angle : 0;
    // Only as many items as the held shape has blocks to carry them are ever drawn.
    auto count = [&](eThunderType type, int32_t room) {
        auto n = std::count_if(s_.held.thunders.begin(), s_.held.thunders.end(),
                               [type](const ThunderInfo& t) { return t.type == type; });
        return static_cast<int32_t>(std::min<decltype(n)>(n, room));
    };
    const int32_t blocks = blocksOfShape(save.holdType);
    save.holdThunders1 = count(THUNDER1, blocks);
    // One-row items take their room first: four blocks with three THUNDER1 and two THUNDER2 are
    // saved as 3 and 1.
    save.holdThunders2 = count(THUNDER2, blocks - save.holdThunders1);
    save.canContinue = s_.started && !s_.gameOver;
    save.highScore = s_.highScore;
    save.reservedFlag = s_.reserved;
    return save;
}

// ── tuning ──────────────────────────────────────────────────────────────────────────────────

float GameManager::getConfigNum(std::string_view key) { return TuningValues::lookup(key); }
