// The mode table, row by row: each fact is one the game can use (a file it can write, music it
// ships, a slot of the settings file, an achievement it knows), no two modes share what must be
// their own, and every reader finds the row's facts there.

#include "game/Persistence/SaveDirFixture.h"

#include "Core/ModeTable.h"
#include "Persistence/Archievement.h"
#include "Persistence/UserData.h"
#include "Services/ServiceSettings.h"

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

namespace {

using ModeTableTest = SaveDirTest;

// "data.sav" fields that are no mode's: music, sound, the reserved int, rated.
constexpr size_t FIRST_MODE_BYTE = 6;
constexpr size_t RATED_BYTE = 22;

TEST_F(ModeTableTest, EachRowIsFoundByItsIdAndItsName) {
    for (size_t i = 0; i < MODE_COUNT; ++i) {
        const ModeEntry& row = MODES[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(static_cast<size_t>(row.id), i);
        EXPECT_EQ(findMode(row.id), &row);
        EXPECT_EQ(findModeNamed(row.name), &row);
    }
    for (int outside : {-1, int(MODE_COUNT), 99}) EXPECT_EQ(findMode(eGameMode(outside)), nullptr) << outside;
    for (const char* name : {"", "Classic", "timely", "classic "}) EXPECT_EQ(findModeNamed(name), nullptr) << name;
}

TEST_F(ModeTableTest, ListsEveryModeOnce) {
    std::set<eGameMode> listed(std::begin(MODES_LISTED), std::end(MODES_LISTED));
    EXPECT_EQ(listed.size(), MODE_COUNT);
    for (eGameMode mode : listed) EXPECT_NE(findMode(mode), nullptr) << mode;
}

TEST_F(ModeTableTest, SavedGamesAndLeaderboardsAreEachModesOwn) {
    std::set<std::string> files{"data.sav", "archievement.sav"};
    std::set<std::string> boards;
    for (const ModeEntry& row : MODES) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(files.insert(row.saveFile).second) << row.saveFile;
        EXPECT_EQ(UserData::getSaveUrl(row.id), row.saveFile);
        EXPECT_TRUE(boards.insert(row.leaderboard).second) << row.leaderboard;
        EXPECT_STREQ(ServiceSettings::leaderboardId(row.id), row.leaderboard);
        EXPECT_NE(std::string(row.title), "");
    }
}

TEST_F(ModeTableTest, BestScoresKeepToTheirOwnSlotsOfTheSettingsFile) {
    std::set<size_t> taken;
    for (const ModeEntry& row : MODES) {
        SCOPED_TRACE(row.name);
        EXPECT_GE(row.settingsOffset, FIRST_MODE_BYTE);
        EXPECT_LE(row.settingsOffset + 4, RATED_BYTE);
        for (size_t at = row.settingsOffset; at < row.settingsOffset + 4; ++at)
            EXPECT_TRUE(taken.insert(at).second) << at;
    }
    // What the file holds at each row's offset is that mode's best, and it comes back.
    UserData* data = UserData::getInstance();
    for (const ModeEntry& row : MODES) {
        GameManager::getInstance()->setGameMode(row.id);
        data->SetHighScore(1000 + int(row.id));
    }
    data->saveData();
    const std::vector<uint8_t> bytes = readBytes("data.sav");
    ASSERT_EQ(bytes.size(), UserData::DATA_FILE_SIZE);
    relaunch();
    for (const ModeEntry& row : MODES) {
        EXPECT_EQ(int32At(bytes, row.settingsOffset), 1000 + int(row.id)) << row.name;
        EXPECT_EQ(UserData::getInstance()->getHighScore(row.id), 1000 + int(row.id)) << row.name;
    }
}

TEST_F(ModeTableTest, MusicIsAShippedSound) {
    for (const ModeEntry& row : MODES) {
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(PK_SOURCE_DIR) / "Resources" / row.music))
            << row.name << ": " << row.music;
    }
}

TEST_F(ModeTableTest, ScoreAwardsAreEarnedAtTheirScoreAndNotBelow) {
    for (const ModeEntry& row : MODES) {
        int above = INT32_MAX;
        for (const ModeScoreAward& band : row.scoreAwards) {
            SCOPED_TRACE(std::string(row.name) + " " + band.award);
            EXPECT_LT(band.atLeast, above) << "highest first";
            above = band.atLeast;
            Archievement record;
            record.scoreInMode(row.id, band.atLeast - 1);
            EXPECT_FALSE(record.isEarned(band.award));
            record.scoreInMode(row.id, band.atLeast);
            EXPECT_TRUE(record.isEarned(band.award));
        }
    }
}

} // namespace
