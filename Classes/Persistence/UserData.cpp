/*
 * Keeps the player's settings, best scores, saved games and achievement record in memory and moves
 * them to and from small files. init sets the defaults, then loads the files over them; a file
 * that fails its checks leaves the defaults in place. Plain setters change memory only, so a
 * change lasts only once the matching save method has run. The FloorHooks functions at the end
 * pass the game manager's questions and results to this one shared instance.
 */
#include "Persistence/UserData.h"

#include "Core/ByteIO.h"
#include "Core/FloorHooks.h"
#include "Core/GameManager.h"
#include "Persistence/SaveFile.h"

#include <pk/base/Log.h>

#include <cctype>

namespace {

constexpr const char* ARCHIEVEMENT_FILE = "archievement.sav";
constexpr const char* DATA_FILE = "data.sav";

// "data.sav": where each field sits.
constexpr size_t MUSIC_AT = 0;
constexpr size_t SOUND_AT = 1;
constexpr size_t RESERVED_AT = 2;
constexpr size_t RATED_AT = 22;

// Any value outside the mode table shares the time mode's saved game, file name and all.
const ModeEntry& savedAs(eGameMode mode) {
    const ModeEntry* entry = findMode(mode);
    return entry ? *entry : MODES[MODE_TIME];
}

size_t slotOf(eGameMode mode) { return static_cast<size_t>(savedAs(mode).id); }

// "classic" → "Classic".
std::string capitalised(const char* name) {
    std::string text = name;
    // toupper is undefined for negative values, which a plain char can hold, hence the cast to
    // unsigned char first.
    if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

eGameMode currentMode() { return GameManager::getInstance()->getGameMode(); }

} // namespace

bool UserData::init() {
    // No write is under way at start, so any temporary file is one a kill interrupted.
    for (eGameMode mode : MODES_LISTED) SaveFile::removeStaleTemporary(SaveFile::pathOf(getSaveUrl(mode)));
    for (const char* name : {DATA_FILE, ARCHIEVEMENT_FILE}) SaveFile::removeStaleTemporary(SaveFile::pathOf(name));
    // loadData starts from these members and skips the fields a short or missing file lacks.
    // Without this reset, a second init would keep the old values there.
    soundOn_ = true;
    musicOn_ = true;
    reservedInt_ = 0;
    rated_ = false;
    saves_.fill(ModeSave{});
    bestScores_.fill(0);
    archievement_ = Archievement{};
    for (eGameMode mode : MODES_LISTED) loadMode(mode);
    // Runs after the stale temporaries are gone, because this write may still be under way when
    // init returns. A missing or short file is thus written at full length.
    if (loadData()) saveData();
    loadArchievement();
    return true;
}

ModeSave& UserData::record(eGameMode mode) { return saves_[slotOf(mode)]; }
const ModeSave& UserData::record(eGameMode mode) const { return saves_[slotOf(mode)]; }

// Null, not the time mode's slot, for a mode outside the table: otherwise its scores would be
// credited to the time mode.
int32_t* UserData::bestScore(eGameMode mode) { return findMode(mode) ? &bestScores_[slotOf(mode)] : nullptr; }
const int32_t* UserData::bestScore(eGameMode mode) const {
    return findMode(mode) ? &bestScores_[slotOf(mode)] : nullptr;
}

// ── saved games ──

void UserData::loadMode(eGameMode mode) {
    const std::string name = getSaveUrl(mode);
    // Reset first, so each early return below leaves a new game and not the record from before.
    record(mode) = ModeSave{};
    auto bytes = SaveFile::readPrefix(SaveFile::pathOf(name), ModeSave::FILE_SIZE);
    if (!bytes) return;
    auto save = ModeSave::fromBytes(*bytes);
    if (!save) {
        pk::log("%s: only %zu of %zu bytes, starting a new game", name.c_str(), bytes->size(), ModeSave::FILE_SIZE);
        return;
    }
    // Flags other than 0 or 1 and a non-zero padding byte are damage too: the game writes neither.
    if (!save->isPlausible() || save->toBytes() != *bytes) {
        pk::log("%s: impossible values, starting a new game", name.c_str());
        return;
    }
    record(mode) = *save;
}

// Logged once the record is really on disk.
void UserData::writeMode(eGameMode mode) {
    const std::string name = getSaveUrl(mode);
    // The callback may run after this method has returned, so it holds its own copy of the name.
    // The bytes are taken from the record now; later changes to it do not reach this write.
    SaveFile::writeReplacing(SaveFile::pathOf(name), record(mode).toBytes(), [name](bool written) {
        if (written) pk::log("#save %s", name.c_str());
    });
}

void UserData::saveMode(eGameMode mode) {
    record(mode) = GameManager::getInstance()->getCurrGameState();
    writeMode(mode);
}

void UserData::resetMode(eGameMode mode) { record(mode) = ModeSave{}; }

void UserData::eraseMode(eGameMode mode) {
    // Must come before the write, which stores whatever the record holds at that moment.
    resetMode(mode);
    writeMode(mode);
}

ModeSave UserData::getSaveFile(eGameMode mode) const { return record(mode); }

// Memory only. saveMode does not carry this record to disk, since it first replaces it with the
// running game.
void UserData::setSaveFile(const ModeSave& save, eGameMode mode) { record(mode) = save; }

std::string UserData::getSaveUrl(eGameMode mode) { return savedAs(mode).saveFile; }

// ── settings and best scores ──

bool UserData::loadData() {
    auto bytes = SaveFile::readPrefix(SaveFile::pathOf(DATA_FILE), DATA_FILE_SIZE);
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
    // Values are gathered in locals and copied to the members only after the last check, so one
    // bad field rejects the whole file instead of leaving a mix of old and new.
    bool music = musicOn_, sound = soundOn_, rated = rated_;
    int32_t reserved = reservedInt_;
    std::array<int32_t, MODE_COUNT> best = bestScores_;
    readFlag(MUSIC_AT, music);
    readFlag(SOUND_AT, sound);
    if (covers(RESERVED_AT, 4)) reserved = ByteIO::getInt32(data + RESERVED_AT);
    for (const ModeEntry& mode : MODES) {
        if (!covers(mode.settingsOffset, 4)) continue;
        best[slotOf(mode.id)] = ByteIO::getInt32(data + mode.settingsOffset);
        plausible = plausible && best[slotOf(mode.id)] >= 0;
    }
    // In a 22-byte file 22 + 1 is more than 22, so this flag is skipped and rated keeps the value
    // it had.
    readFlag(RATED_AT, rated);
    if (!plausible) {
        pk::log("%s: impossible values, keeping the default settings", DATA_FILE);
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
    std::vector<uint8_t> bytes(DATA_FILE_SIZE, 0);
    ByteIO::putBool(&bytes[MUSIC_AT], musicOn_);
    ByteIO::putBool(&bytes[SOUND_AT], soundOn_);
    ByteIO::putInt32(&bytes[RESERVED_AT], reservedInt_);
    for (const ModeEntry& mode : MODES) ByteIO::putInt32(&bytes[mode.settingsOffset], *bestScore(mode.id));
    ByteIO::putBool(&bytes[RATED_AT], rated_);
    SaveFile::writeReplacing(SaveFile::pathOf(DATA_FILE), bytes);
    for (eGameMode mode : MODES_LISTED) pk::log("%s : %d", capitalised(MODES[mode].name).c_str(), getHighScore(mode));
}

// With a best of 100, a score of 100 gives false and 101 gives true. Ask before SetHighScore: once
// the score is stored it equals the best and no longer beats it.
bool UserData::CheckHigh(int score) const {
    int best = getHighScore();
    return best != 0 && best < score;
}

// Does not ask CheckHigh, so a first score is stored too: 50 replaces a best of 0.
void UserData::SetHighScore(int score) {
    int32_t* best = bestScore(currentMode());
    if (best && score > *best) *best = score;
}

void UserData::replaceHighScore(eGameMode mode, int32_t best) {
    if (int32_t* stored = bestScore(mode)) *stored = best;
}

int UserData::getHighScore() const { return getHighScore(currentMode()); }

int UserData::getHighScore(eGameMode mode) const {
    const int32_t* best = bestScore(mode);
    return best ? *best : 0;
}

// ── achievements ──

void UserData::loadArchievement() {
    pk::log("load archievement");
    auto bytes = SaveFile::readPrefix(SaveFile::pathOf(ARCHIEVEMENT_FILE), Archievement::FILE_SIZE);
    if (!bytes) {
        // No file yet: the zero record is written at once, unlike the damaged case below, which
        // leaves the file as it is.
        resetArchievement();
        return;
    }
    if (bytes->size() < Archievement::FILE_SIZE) {
        pk::log("%s: only %zu of %zu bytes, keeping what they hold", ARCHIEVEMENT_FILE, bytes->size(),
                Archievement::FILE_SIZE);
    }
    auto record = Archievement::fromBytes(*bytes);
    if (!record) {
        pk::log("%s: impossible values, starting the achievements afresh", ARCHIEVEMENT_FILE);
        archievement_ = Archievement{};
        return;
    }
    archievement_ = *record;
}

void UserData::saveArchievement() {
    SaveFile::writeReplacing(SaveFile::pathOf(ARCHIEVEMENT_FILE), archievement_.toBytes());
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

// Saves even when the score was not higher, and writes the sound, music and rated settings as they
// stand, since they share the file.
void storeBest(int score) {
    UserData::getInstance()->SetHighScore(score);
    UserData::getInstance()->saveData();
}

void countScore(eGameMode mode, int score, int rows) {
    // A reference, so the counts land in the shared record. They stay in memory until
    // saveArchievement runs.
    Archievement& achievements = UserData::getInstance()->getArchievement();
    achievements.countUpClearLine(rows);
    achievements.scoreInMode(mode, score);
}

void countLevel(int level) { UserData::getInstance()->getArchievement().reachLevel(level); }

} // namespace FloorHooks
