/*
 * Feeds rows, scores, combos and finished games into the achievement record held by UserData and
 * checks what comes of them: the earned flags, the names pushed to a listener and the 44 bytes of
 * the saved file. The listener gathers the names in order, so the tests can tell what was earned,
 * when and how often. A relaunch stands for the next start of the game, after which the record is
 * fetched anew. Some tests write the file first, to begin from counts that would take long to
 * reach in play.
 */
#include "game/Persistence/SaveDirFixture.h"

#include "Persistence/ArchievementManager.h"

#include <functional>

namespace {

class ArchievementTest : public SaveDirTest {
protected:
    void SetUp() override {
        SaveDirTest::SetUp();
        // The listener writes into this fixture, while the manager is shared by all tests, so
        // TearDown has to take it off again before the fixture is gone.
        ArchievementManager::getInstance()->setPushListener(
            [this](const std::string& name) { pushed_.push_back(name); });
    }
    void TearDown() override {
        ArchievementManager::getInstance()->setPushListener({});
        SaveDirTest::TearDown();
    }
    Archievement& record() { return UserData::getInstance()->getArchievement(); }
    /// The record as the next launch reads it.
    Archievement& reloaded() {
        // The record is fetched only after the relaunch; a reference taken earlier need not be the
        // current one.
        relaunch();
        return record();
    }
    int timesPushed(const std::string& name) const {
        return static_cast<int>(std::count(pushed_.begin(), pushed_.end(), name));
    }

    // Runs on across relaunches within a test, so a test with independent cases clears it for
    // each.
    std::vector<std::string> pushed_;
};

} // namespace

TEST_F(ArchievementTest, ClearedRowsEarnInTurn) {
    struct Case {
        const char* name;
        int row;
    };
    // Each name comes one row past a round number, since the count must exceed 10, 100, 300 or
    // 1000, not just reach it.
    const Case cases[] = {{"LevelUp", 11}, {"NotBad", 101}, {"GoingSoFar", 301}, {"UltimateZorlin", 1001}};
    std::map<std::string, int> earnedAt;
    for (int row = 1; row <= 1001; ++row) {
        record().countUpClearLine(1);
        for (const auto& c : cases) {
            // Notes only the first row at which the flag is seen, as it stays set for all later
            // rows.
            if (record().isEarned(c.name) && !earnedAt.count(c.name)) earnedAt[c.name] = row;
        }
    }
    for (const auto& c : cases) {
        EXPECT_EQ(earnedAt[c.name], c.row) << c.name;
        // The condition holds on every later row too, yet the name may be pushed only once.
        EXPECT_EQ(timesPushed(c.name), 1) << c.name;
    }
    EXPECT_EQ(record().getClearedLines(), 1001);
    EXPECT_EQ(readBytes("archievement.sav").size(), 44u);
}

TEST_F(ArchievementTest, PastAThousandTheMiddleBandIsNotChecked) {
    // A record with 999 rows and no flags, which play cannot produce, since the lower achievements
    // would have been earned on the way.
    std::vector<uint8_t> bytes(44, 0);
    putInt32(bytes, 8, 999);
    writeBytes("archievement.sav", bytes);
    relaunch();
    // 999 + 4 = 1003 passes 1000 and so earns the highest one. 1003 is also more than 300, but
    // that name is not given along with it.
    record().countUpClearLine(4);
    EXPECT_TRUE(record().isEarned("UltimateZorlin"));
    EXPECT_FALSE(record().isEarned("GoingSoFar"));
}

TEST_F(ArchievementTest, FourRowsAtOnceEarnsOnce) {
    record().countUpClearLine(4);
    // The second four brings the count to 8 and must not push the name again.
    record().countUpClearLine(4);
    EXPECT_EQ(pushed_, std::vector<std::string>{"YouDidItRight"});
    record().countUpClearLine(2);
    EXPECT_FALSE(record().isEarned("LevelUp")) << "10 rows are not more than 10";
    // Zero and negative counts are ignored: adding -3 would leave 7 instead of 10.
    record().countUpClearLine(0);
    record().countUpClearLine(-3);
    EXPECT_EQ(record().getClearedLines(), 10);
    record().countUpClearLine(1);
    EXPECT_TRUE(record().isEarned("LevelUp"));
}

TEST_F(ArchievementTest, RowsClearedSurviveASessionWithoutAnAchievement) {
    // Five rows earn nothing, so this shows that the count is saved on its own and not only with
    // an achievement. Six more after the relaunch make 11.
    for (int i = 0; i < 5; ++i) record().countUpClearLine(1);
    EXPECT_TRUE(pushed_.empty());
    EXPECT_EQ(reloaded().getClearedLines(), 5);
    for (int i = 0; i < 6; ++i) record().countUpClearLine(1);
    EXPECT_TRUE(record().isEarned("LevelUp"));
}

TEST_F(ArchievementTest, StartingAllFourModesAcrossSessions) {
    record().playMode(MODE_TIME);
    record().playMode(MODE_CLASSIC);
    reloaded().playMode(MODE_ENDLESS);
    // The fourth start, but only the third different mode: repeats must not count towards the
    // four.
    record().playMode(MODE_ENDLESS);
    EXPECT_TRUE(pushed_.empty());
    reloaded().playMode(MODE_CHALLENGE);
    EXPECT_EQ(pushed_, std::vector<std::string>{"ChallengeAccepted"});
    record().playMode(MODE_CLASSIC);
    // Numbers outside 0 to 3 belong to no mode and must leave the record as it is; the four mode
    // flags fill just the first four bytes.
    record().playMode(7);
    record().playMode(-1);
    EXPECT_EQ(pushed_.size(), 1u);
    std::vector<uint8_t> bytes = readBytes("archievement.sav");
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), (std::vector<uint8_t>{1, 1, 1, 1}));
}

TEST_F(ArchievementTest, CombosAndLevels) {
    struct Case {
        std::function<void(Archievement&)> act;
        const char* earned; // null: nothing
    };
    // Combos and levels must match exactly: 3 and 5 earn but 4 and 6 do not, and level 6 does not
    // earn what level 5 does.
    const Case cases[] = {
        {[](Archievement& a) { a.reachCombo(3); }, "Wow"},
        {[](Archievement& a) { a.reachCombo(5); }, "Zorlinminator"},
        {[](Archievement& a) { a.reachCombo(4); }, nullptr},
        {[](Archievement& a) { a.reachCombo(6); }, nullptr},
        {[](Archievement& a) { a.reachLevel(5); }, "Master"},
        {[](Archievement& a) { a.reachLevel(10); }, "Expert"},
        {[](Archievement& a) { a.reachLevel(6); }, nullptr},
        {[](Archievement& a) { a.beatHighScore(); }, "HighScore"},
        {[](Archievement& a) { a.loseGameClassic(); }, "NiceTry"},
        {[](Archievement& a) { a.loseBeforeTimer(); }, "TooMuchTime"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Assigning an empty record through the reference resets the one UserData holds, so no
        // case sees flags from the one before.
        record() = Archievement{};
        pushed_.clear();
        cases[i].act(record());
        // The same act a second time must push nothing more.
        cases[i].act(record());
        if (cases[i].earned) {
            EXPECT_EQ(pushed_, std::vector<std::string>{cases[i].earned}) << "case " << i;
            // Read after a relaunch, so earning must have saved the record without any further
            // call.
            EXPECT_TRUE(reloaded().isEarned(cases[i].earned)) << "case " << i;
        } else {
            EXPECT_TRUE(pushed_.empty()) << "case " << i;
        }
    }
}

TEST_F(ArchievementTest, ScoresEarnTheBandTheyFallIn) {
    struct Case {
        eGameMode mode;
        std::vector<int> steps;
        std::vector<std::string> earned;
    };
    // Only the band a score falls in is earned, not those below it. In classic the bands begin at
    // 50000, 100000 and 300000, so going from 40000 straight to 150000 gives MorePower and skips
    // GoodJob. Timed games and an unknown mode earn nothing from scores.
    const Case cases[] = {
        {MODE_CLASSIC, {49999}, {}},
        {MODE_CLASSIC, {60000}, {"GoodJob"}},
        {MODE_CLASSIC, {50000, 100000, 300000}, {"GoodJob", "MorePower", "OverClocking"}},
        {MODE_CLASSIC, {40000, 150000}, {"MorePower"}},
        {MODE_CLASSIC, {20000, 350000}, {"OverClocking"}},
        {MODE_CHALLENGE, {9999}, {}},
        {MODE_CHALLENGE, {10000, 29999, 30000}, {"Challenging", "YouUnderestimateMe"}},
        {MODE_CHALLENGE, {5000, 31000}, {"YouUnderestimateMe"}},
        {MODE_ENDLESS, {9999}, {}},
        {MODE_ENDLESS, {60000, 70000}, {"KeepGoing"}},
        {MODE_TIME, {400000}, {}},
        {eGameMode(7), {400000}, {}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        record() = Archievement{};
        pushed_.clear();
        for (int score : cases[i].steps) record().scoreInMode(cases[i].mode, score);
        EXPECT_EQ(pushed_, cases[i].earned) << "case " << i;
    }
}

TEST_F(ArchievementTest, ThirtyMinutesOfTimeGames) {
    // 29 minutes are 1740 s, one minute short; the count must survive the relaunch for the
    // thirtieth to complete it.
    for (int game = 1; game <= 29; ++game) record().add1Minute();
    EXPECT_FALSE(record().isEarned("ICantStop"));
    EXPECT_EQ(reloaded().getTimeSeconds(), 29 * 60);
    record().add1Minute();
    EXPECT_EQ(pushed_, std::vector<std::string>{"ICantStop"});
}

TEST_F(ArchievementTest, BonusSecondsCountTowardsTimePlayed) {
    // 25 minutes are 1500 s and nine bonuses add 270, making 1770. The tenth reaches 1800 exactly,
    // which is enough.
    for (int game = 0; game < 25; ++game) record().add1Minute();
    for (int bonus = 0; bonus < 9; ++bonus) record().addSecond(30);
    EXPECT_FALSE(record().isEarned("ICantStop"));
    record().addSecond(30);
    EXPECT_TRUE(record().isEarned("ICantStop"));
}

TEST_F(ArchievementTest, FinishedTimeGames) {
    std::map<std::string, int> pushedAt;
    for (int game = 1; game <= 120; ++game) {
        size_t before = pushed_.size();
        record().completeTimer();
        // Ties each name pushed by this call to the number of the game. A name pushed again later
        // would overwrite its number, and an unexpected one would add an entry, so the comparison
        // below catches both.
        for (size_t i = before; i < pushed_.size(); ++i) pushedAt[pushed_[i]] = game;
    }
    EXPECT_EQ(pushedAt, (std::map<std::string, int>{{"CountDown", 1}, {"TimeIsShort", 10}, {"TimeKiller", 100}}));
    EXPECT_EQ(reloaded().getTimeGamesFinished(), 120);
}

TEST_F(ArchievementTest, RecordLayoutByteForByte) {
    // Pins where each flag lies in the file, because saves already on disk are read by these
    // offsets. The gaps hold the mode flags at 0 to 3 and the counters at 8, 24 and 36.
    const std::pair<const char*, size_t> flags[] = {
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
    // One flag at a time is read from bytes and written back, so a flag swapped with another, or
    // moved on only one of the two ways, fails under its own name.
    for (auto [name, offset] : flags) {
        std::vector<uint8_t> bytes(44, 0);
        bytes[offset] = 1;
        std::optional<Archievement> read = Archievement::fromBytes(bytes);
        ASSERT_TRUE(read) << name;
        EXPECT_TRUE(read->isEarned(name)) << name;
        EXPECT_EQ(read->toBytes(), bytes) << name;
    }
    record().playMode(MODE_ENDLESS);
    record().countUpClearLine(3);
    // The two low bytes differ, so a counter stored in the wrong byte order would not read back as
    // 258.
    record().addSecond(0x0102);
    record().completeTimer();
    std::vector<uint8_t> bytes = readBytes("archievement.sav");
    ASSERT_EQ(bytes.size(), 44u);
    EXPECT_EQ(bytes[2], 1);
    EXPECT_EQ(int32At(bytes, 8), 3);
    EXPECT_EQ(int32At(bytes, 24), 0x0102);
    EXPECT_EQ(int32At(bytes, 36), 1);
}

// Both counters stop at the largest int. The rows are already there before 4 more are added; the
// seconds would reach 2147483660, which is 13 too many.
TEST_F(ArchievementTest, CountersFromADamagedFileDoNotOverflow) {
    std::vector<uint8_t> bytes(44, 0);
    putInt32(bytes, 8, 2147483647);
    putInt32(bytes, 24, 2147483600);
    writeBytes("archievement.sav", bytes);
    relaunch();
    record().countUpClearLine(4);
    record().add1Minute();
    EXPECT_EQ(record().getClearedLines(), 2147483647);
    EXPECT_EQ(record().getTimeSeconds(), 2147483647);
}
