#include "Persistence/UserData.h"

#include "Core/ByteIO.h"
#include "Core/FloorHooks.h"
#include "Core/GameManager.h"
#include "Persistence/SaveFile.h"

#include <pk/base/Log.h>

namespace {

constexpr const char* ArchievementFile = "archievement.sav";
constexpr const char* DataFile = "data.sav";

// "data.sav": where each field sits.
constexpr size_t MusicAt = 0;
constexpr size_t SoundAt = 1;
constexpr size_t ReservedAt = 2;
constexpr size_t RatedAt = 22;
struct BestScoreSlot {
    eGameMode mode;
    size_t offset;
};
constexpr BestScoreSlot BestScoreSlots[] = {
    {MODE_CLASSIC, 6}, {MODE_TIME, 10}, {MODE_ENDLESS, 14}, {MODE_CHALLENGE, 18}};

bool isKnownMode(eGameMode mode) { return mode >= MODE_CLASSIC && mode <= MODE_TIME; }

// Any value outside the table shares the time mode's slot, as its file name does.
size_t slotOf(eGameMode mode) { return static_cast<size_t>(isKnownMode(mode) ? mode : MODE_TIME); }

eGameMode currentMode() { return GameManager::getInstance()->getGameMode(); }

} // namespace

bool UserData::init() {
    // No write is under way at start, so any temporary file is one a kill interrupted.
    for (const std::string& name : {getSaveUrl(MODE_CLASSIC), getSaveUrl(MODE_ENDLESS), getSaveUrl(MODE_CHALLENGE),
                                    getSaveUrl(MODE_TIME), std::string(DataFile), std::string(ArchievementFile)}) {
        SaveFile::removeStaleTemporary(SaveFile::pathOf(name));
    }
    soundOn_ = true;
    musicOn_ = true;
    reservedInt_ = 0;
    rated_ = false;
    saves_.fill(ModeSave{});
    bestScores_.fill(0);
    archievement_ = Archievement{};
    loadMode(MODE_CLASSIC);
    loadMode(MODE_ENDLESS);
    loadMode(MODE_CHALLENGE);
    loadMode(MODE_TIME);
    if (loadData()) saveData();
    loadArchievement();
    return true;
}

ModeSave& UserData::record(eGameMode mode) { return saves_[slotOf(mode)]; }
const ModeSave& UserData::record(eGameMode mode) const { return saves_[slotOf(mode)]; }

int32_t* UserData::bestScore(eGameMode mode) { return isKnownMode(mode) ? &bestScores_[slotOf(mode)] : nullptr; }
const int32_t* UserData::bestScore(eGameMode mode) const {
    return isKnownMode(mode) ? &bestScores_[slotOf(mode)] : nullptr;
}

// ── saved games ──

void UserData::loadMode(eGameMode mode) {
    const std::string name = getSaveUrl(mode);
    record(mode) = ModeSave{};
    auto bytes = SaveFile::readPrefix(SaveFile::pathOf(name), ModeSave::FileSize);
    if (!bytes) return;
    auto save = ModeSave::fromBytes(*bytes);
    if (!save) {
        pk::log("%s: only %zu of %zu bytes, starting a new game", name.c_str(), bytes->size(), ModeSave::FileSize);
        return;
    }
    if (!save->isPlausible()) {
        pk::log("%s: impossible values, starting a new game", name.c_str());
        return;
    }
    record(mode) = *save;
}

void UserData::saveMode(eGameMode mode) {
    const std::string name = getSaveUrl(mode);
    record(mode) = GameManager::getInstance()->getCurrGameState();
    if (SaveFile::writeReplacing(SaveFile::pathOf(name), record(mode).toBytes())) pk::log("#save %s", name.c_str());
}

void UserData::resetMode(eGameMode mode) { record(mode) = ModeSave{}; }

ModeSave UserData::getSaveFile(eGameMode mode) const { return record(mode); }

void UserData::setSaveFile(const ModeSave& save, eGameMode mode) { record(mode) = save; }

std::string UserData::getSaveUrl(eGameMode mode) {
    switch (mode) {
    case MODE_CLASSIC: return "classic.sav";
    case MODE_CHALLENGE: return "challenge.sav";
    case MODE_ENDLESS: return "endless.sav";
    default: return "time.sav";
    }
}

// ── settings and best scores ──

bool UserData::loadData() {
    auto bytes = SaveFile::readPrefix(SaveFile::pathOf(DataFile), DataFileSize);
    if (!bytes) return true;
    // A shorter file (an older version's) fills the fields it covers.
    auto covers = [&](size_t offset, size_t width) { return offset + width <= bytes->size(); };
    const uint8_t* data = bytes->data();
    bool plausible = true;
    auto readFlag = [&](size_t at, bool& flag) {
        if (!covers(at, 1)) return;
        plausible = plausible && ByteIO::isFlag(data + at);
        flag = ByteIO::getBool(data + at);
    };
    bool music = musicOn_, sound = soundOn_, rated = rated_;
    int32_t reserved = reservedInt_;
    std::array<int32_t, 4> best = bestScores_;
    readFlag(MusicAt, music);
    readFlag(SoundAt, sound);
    if (covers(ReservedAt, 4)) reserved = ByteIO::getInt32(data + ReservedAt);
    for (const auto& slot : BestScoreSlots) {
        if (!covers(slot.offset, 4)) continue;
        best[slotOf(slot.mode)] = ByteIO::getInt32(data + slot.offset);
        plausible = plausible && best[slotOf(slot.mode)] >= 0;
    }
    readFlag(RatedAt, rated);
    if (!plausible) {
        pk::log("%s: impossible values, keeping the default settings", DataFile);
        return false;
    }
    musicOn_ = music;
    soundOn_ = sound;
    rated_ = rated;
    reservedInt_ = reserved;
    bestScores_ = best;
    return true;
}

void UserData::saveData() {
    std::vector<uint8_t> bytes(DataFileSize, 0);
    ByteIO::putBool(&bytes[MusicAt], musicOn_);
    ByteIO::putBool(&bytes[SoundAt], soundOn_);
    ByteIO::putInt32(&bytes[ReservedAt], reservedInt_);
    for (const auto& slot : BestScoreSlots) ByteIO::putInt32(&bytes[slot.offset], *bestScore(slot.mode));
    ByteIO::putBool(&bytes[RatedAt], rated_);
    SaveFile::writeReplacing(SaveFile::pathOf(DataFile), bytes);
    pk::log("Classic : %d", getHighScore(MODE_CLASSIC));
    pk::log("Endless : %d", getHighScore(MODE_ENDLESS));
    pk::log("Challenge : %d", getHighScore(MODE_CHALLENGE));
    pk::log("Time : %d", getHighScore(MODE_TIME));
}

bool UserData::CheckHigh(int score) const {
    int best = getHighScore();
    return best != 0 && best < score;
}

void UserData::SetHighScore(int score) {
    int32_t* best = bestScore(currentMode());
    if (best && score > *best) *best = score;
}

int UserData::getHighScore() const { return getHighScore(currentMode()); }

int UserData::getHighScore(eGameMode mode) const {
    const int32_t* best = bestScore(mode);
    return best ? *best : 0;
}

// ── achievements ──

void UserData::loadArchievement() {
    pk::log("load archievement");
    auto bytes = SaveFile::readPrefix(SaveFile::pathOf(ArchievementFile), Archievement::FileSize);
    if (!bytes) {
        resetArchievement();
        return;
    }
    if (bytes->size() < Archievement::FileSize) {
        pk::log("%s: only %zu of %zu bytes, keeping what they hold", ArchievementFile, bytes->size(),
                Archievement::FileSize);
    }
    auto record = Archievement::fromBytes(*bytes);
    if (!record) {
        pk::log("%s: impossible values, starting the achievements afresh", ArchievementFile);
        archievement_ = Archievement{};
        return;
    }
    archievement_ = *record;
}

void UserData::saveArchievement() {
    SaveFile::writeReplacing(SaveFile::pathOf(ArchievementFile), archievement_.toBytes());
    pk::log("save archievement");
}

void UserData::resetArchievement() {
    archievement_ = Archievement{};
    pk::log("reset archievement");
    saveArchievement();
}

// ── what the game manager asks of the player's records ──

namespace FloorHooks {

bool isSoundOn() { return UserData::getInstance()->isSoundOn(); }
bool isMusicOn() { return UserData::getInstance()->isMusicOn(); }
bool beatsBest(int score) { return UserData::getInstance()->CheckHigh(score); }

void storeBest(int score) {
    UserData::getInstance()->SetHighScore(score);
    UserData::getInstance()->saveData();
}

void countScore(eGameMode mode, int score, int rows) {
    Archievement& achievements = UserData::getInstance()->getArchievement();
    achievements.countUpClearLine(rows);
    switch (mode) {
    case MODE_CLASSIC: achievements.scoreClassic(score); break;
    case MODE_CHALLENGE: achievements.scoreChallenge(score); break;
    case MODE_ENDLESS: achievements.scoreEndless(score); break;
    default: break;
    }
}

void countLevel(int level) { UserData::getInstance()->getArchievement().reachLevel(level); }

} // namespace FloorHooks
