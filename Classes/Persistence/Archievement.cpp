/*
 * Counts play, turns thresholds into lasting flags and packs both into a fixed-size record. An
 * award with a flag goes through earn, which sets the flag before pushing the name, because the
 * push saves the record. That save writes the instance user data holds, so events have to be sent
 * to that one. Writing and reading share the same offsets.
 */
#include "Persistence/Archievement.h"

#include "Core/ByteIO.h"
#include "Core/ModeTable.h"
#include "Core/SafeInt.h"
#include "Persistence/ArchievementManager.h"

#include <algorithm>
#include <string_view>

namespace {

// A row's index is its Award value, so the table and the enum must change together. The offsets
// are the file format: moving one would misread records already on disk.
struct AwardSlot {
    std::string_view name;
    size_t offset; ///< of its flag byte in the file
};

// In Award order.
constexpr AwardSlot AWARD_SLOTS[] = {
    {"HighScore", 4},
    {"LevelUp", 12},
    {"NotBad", 13},
    {"GoingSoFar", 14},
    {"UltimateZorlin", 15},
    {"YouDidItRight", 16},
    {"Wow", 17},
    {"Zorlinminator", 18},
    {"Master", 19},
    {"Expert", 20},
    {"ICantStop", 28},
    {"NiceTry", 29},
    {"GoodJob", 30},
    {"MorePower", 31},
    {"OverClocking", 32},
    {"Challenging", 33},
    {"YouUnderestimateMe", 34},
    {"KeepGoing", 35},
    {"CountDown", 40},
    {"TimeIsShort", 41},
    {"TimeKiller", 42},
    {"TooMuchTime", 43},
};

// The counters take four bytes each in the gaps between the flags: lines at 8 to 11, seconds at 24
// to 27 and finished time games at 36 to 39.
constexpr size_t MODES_AT = 0;
constexpr size_t LINES_AT = 8;
constexpr size_t SECONDS_AT = 24;
constexpr size_t TIME_GAMES_AT = 36;

// In seconds, so half an hour.
constexpr int TIME_PLAYED_GOAL = 1800;

void pushArchievement(std::string_view name) {
    ArchievementManager::getInstance()->pushArchievement(std::string(name));
}

// Counters and started modes are kept as they change, not only when an achievement is earned,
// so that progress towards one survives the end of the session.
void saveProgress() { ArchievementManager::getInstance()->saveProgress(); }

} // namespace

// Matches the number of Award values before AWARD_COUNT. The loops index the table up to
// AWARD_COUNT, so a shorter table would be read past its end.
static_assert(std::size(AWARD_SLOTS) == 22);
static_assert(MODES_AT + MODE_COUNT <= AWARD_SLOTS[0].offset, "one started flag per mode before the first award's");

// The flag is set first because pushing saves the record; in the other order the saved file would
// lack the new award. The early return keeps a repeated event from pushing the name again.
void Archievement::earn(Award award) {
    if (earned_[award]) return;
    earned_[award] = true;
    pushArchievement(AWARD_SLOTS[award].name);
}

// The limits are exclusive: a total of 10 rows earns nothing, 11 earns LEVEL_UP. Negative counts
// are dropped, so the total cannot be lowered from here.
void Archievement::countUpClearLine(int rows) {
    if (rows < 0) return;
    if (rows == 4) clear4Lines1Move();
    clearedLines_ = SafeInt::add(clearedLines_, rows);
    if (clearedLines_ > 10) earn(LEVEL_UP);
    if (clearedLines_ > 100) earn(NOT_BAD);
    // One call reaches at most one of these two: a total of 301 gives GOING_SO_FAR, 1001 gives
    // ULTIMATE_ZORLIN.
    if (clearedLines_ > 1000) {
        earn(ULTIMATE_ZORLIN);
    } else if (clearedLines_ > 300) {
        earn(GOING_SO_FAR);
    }
    // Zero rows leave the counter as it was, so there is nothing to write.
    if (rows > 0) saveProgress();
}

void Archievement::clear4Lines1Move() { earn(YOU_DID_IT_RIGHT); }

void Archievement::playMode(int mode) {
    if (mode < 0 || mode >= static_cast<int>(modesStarted_.size())) return;
    bool& started = modesStarted_[static_cast<size_t>(mode)];
    if (started) return;
    started = true;
    bool allStarted = std::all_of(modesStarted_.begin(), modesStarted_.end(), [](bool each) { return each; });
    // This award has no flag in earned_. It is pushed once because only the last mode to start
    // gets here; later calls return at the started check. The push saves the record, so
    // saveProgress is needed only in the other branch.
    if (allStarted) {
        pushArchievement("ChallengeAccepted");
    } else {
        saveProgress();
    }
}

void Archievement::beatHighScore() { earn(HIGH_SCORE); }

// Compares for equality, so the combo must be reported at each step: a jump from 2 to 4 would earn
// nothing.
void Archievement::reachCombo(int combo) {
    if (combo == 3) reachCombo3();
    if (combo == 5) reachCombo5();
}

void Archievement::reachCombo3() { earn(WOW); }
void Archievement::reachCombo5() { earn(ZORLINMINATOR); }

// Equality here too: a level of 6 does not make up for a 5 that was never reported.
void Archievement::reachLevel(int level) {
    if (level == 5) reachLevel5();
    if (level == 10) reachLevel10();
}

void Archievement::reachLevel5() { earn(MASTER); }
void Archievement::reachLevel10() { earn(EXPERT); }

void Archievement::scoreInMode(eGameMode mode, int score) {
    const ModeEntry* entry = findMode(mode);
    if (!entry) return;
    // The first band whose limit is met wins, so the bands must be listed from the highest down.
    // With limits of, say, 200 and then 100, a score of 150 takes the second.
    const auto& bands = entry->scoreAwards;
    auto reached =
        std::find_if(bands.begin(), bands.end(), [score](const ModeScoreAward& band) { return score >= band.atLeast; });
    if (reached == bands.end()) return;
    // The band names its award, and the row's position gives the Award value. A name without a row
    // earns nothing.
    auto slot = std::find_if(std::begin(AWARD_SLOTS), std::end(AWARD_SLOTS),
                             [&](const AwardSlot& each) { return each.name == reached->award; });
    if (slot != std::end(AWARD_SLOTS)) earn(static_cast<Award>(slot - std::begin(AWARD_SLOTS)));
}

// The limit is inclusive: 1740 seconds plus one more minute makes 1800 and earns I_CANT_STOP.
void Archievement::addTimeSeconds(int seconds) {
    timeSeconds_ = SafeInt::add(timeSeconds_, seconds);
    if (timeSeconds_ >= TIME_PLAYED_GOAL) earn(I_CANT_STOP);
    saveProgress();
}

void Archievement::add1Minute() { addTimeSeconds(60); }
void Archievement::addSecond(int seconds) { addTimeSeconds(seconds); }

void Archievement::loseGameClassic() { earn(NICE_TRY); }

// The counter rises by one per call, so the equality tests cannot step over 10 or 100.
void Archievement::completeTimer() {
    timeGamesFinished_ = SafeInt::add(timeGamesFinished_, 1);
    if (timeGamesFinished_ == 1) earn(COUNT_DOWN);
    if (timeGamesFinished_ == 10) earn(TIME_IS_SHORT);
    if (timeGamesFinished_ == 100) earn(TIME_KILLER);
    saveProgress();
}

void Archievement::loseBeforeTimer() { earn(TOO_MUCH_TIME); }

// "ChallengeAccepted" has no row, so it gives false even once all modes have been started.
bool Archievement::isEarned(const std::string& name) const {
    for (size_t award = 0; award < AWARD_COUNT; ++award) {
        if (AWARD_SLOTS[award].name == name) return earned_[award];
    }
    return false;
}

bool Archievement::isModeStarted(int mode) const {
    return mode >= 0 && mode < static_cast<int>(modesStarted_.size()) && modesStarted_[static_cast<size_t>(mode)];
}

// The buffer starts zeroed, so bytes no field uses, such as 5 to 7, are zero and equal records
// give equal bytes.
std::vector<uint8_t> Archievement::toBytes() const {
    std::vector<uint8_t> bytes(FILE_SIZE, 0);
    for (size_t mode = 0; mode < modesStarted_.size(); ++mode)
        ByteIO::putBool(&bytes[MODES_AT + mode], modesStarted_[mode]);
    for (size_t award = 0; award < AWARD_COUNT; ++award)
        ByteIO::putBool(&bytes[AWARD_SLOTS[award].offset], earned_[award]);
    ByteIO::putInt32(&bytes[LINES_AT], clearedLines_);
    ByteIO::putInt32(&bytes[SECONDS_AT], timeSeconds_);
    ByteIO::putInt32(&bytes[TIME_GAMES_AT], timeGamesFinished_);
    return bytes;
}

// Reads everything first and judges once at the end. A file of 30 bytes still yields the seconds,
// which end at 28, but not the finished time games, which need 40.
std::optional<Archievement> Archievement::fromBytes(std::span<const uint8_t> bytes) {
    Archievement record;
    bool plausible = true;
    auto covers = [&](size_t offset, size_t width) { return offset + width <= bytes.size(); };
    auto readFlag = [&](size_t at) {
        if (!covers(at, 1)) return false;
        // Once false, plausible stays false, so one bad byte rejects the whole record whatever
        // follows it.
        plausible = plausible && ByteIO::isFlag(&bytes[at]);
        return ByteIO::getBool(&bytes[at]);
    };
    auto readCounter = [&](size_t at) {
        if (!covers(at, 4)) return int32_t{0};
        const int32_t count = ByteIO::getInt32(&bytes[at]);
        plausible = plausible && count >= 0;
        return count;
    };
    for (size_t mode = 0; mode < record.modesStarted_.size(); ++mode)
        record.modesStarted_[mode] = readFlag(MODES_AT + mode);
    for (size_t award = 0; award < AWARD_COUNT; ++award) record.earned_[award] = readFlag(AWARD_SLOTS[award].offset);
    record.clearedLines_ = readCounter(LINES_AT);
    record.timeSeconds_ = readCounter(SECONDS_AT);
    record.timeGamesFinished_ = readCounter(TIME_GAMES_AT);
    if (!plausible) return std::nullopt;
    return record;
}
