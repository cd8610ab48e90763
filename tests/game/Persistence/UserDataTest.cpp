/*
 * Checks the player's files byte by byte against the state of the running game, in both
 * directions. One path sets up GameManager and the board, saves through UserData and inspects the
 * bytes; the other writes bytes by hand, loads them by relaunch() or loadMode() and inspects the
 * records. Files with impossible values are refused whole, replaced in memory by defaults, logged
 * once and left untouched on disk. Offsets are written as plain numbers on purpose, so a change of
 * layout that would strand existing files shows up here. UserData and GameManager are shared
 * singletons, so cases in a loop reset or overwrite what the previous one left.
 */
#include "game/Persistence/SaveDirFixture.h"

#include "Core/ByteIO.h"

#include <pk/backend/WritableFlush.h>
#include <pk/scene/Sprite.h>

#include <array>
#include <atomic>
#include <chrono>

namespace {

const std::array<const char*, 4> MODE_FILES = {"classic.sav", "challenge.sav", "endless.sav", "time.sav"};

// A board cell holding a sprite with the given tag (13 landed, 12 falling).
void putCell(int column, int row, int tag) {
    // The tag decides whether the cell counts: 13 ends up in a saved game, 12 does not.
    pk::Sprite* sprite = pk::Sprite::create();
    sprite->setTag(tag);
    ASSERT_TRUE(ComBoardManager::addNewCell(sprite, pk::Vec2(float(column), float(row))));
}

// The base that other tests damage. Its continue flag is set and its score is not 0, so a record
// that was accepted can be told from the default one. The cell at column 3, row 5 sits at byte (3
// * 20 + 5) * 4 = 260.
std::vector<uint8_t> validSaveBytes() {
    ModeSave save;
    save.canContinue = true;
    save.score = 1234;
    save.cell(3, 5) = 1;
    return save.toBytes();
}

// One field of a settings or achievement file set to a value the game never writes.
struct FieldDamage {
    const char* what;
    size_t offset;
    int32_t value;
    // True for a field of one byte, false for a four-byte integer; it decides how many bytes
    // appliedTo() overwrites.
    bool isFlag;

    // Works on a copy, so one sound file can serve all cases without damage adding up. For example
    // {"rows -1", 8, -1, false} sets bytes 8 to 11 to 0xff, while {"music flag 2", 0, 2, true}
    // changes byte 0 alone.
    std::vector<uint8_t> appliedTo(std::vector<uint8_t> bytes) const {
        if (isFlag) {
            bytes[offset] = static_cast<uint8_t>(value);
        } else {
            ByteIO::putInt32(&bytes[offset], value);
        }
        return bytes;
    }
};

} // namespace

using UserDataFirstStart = SaveDirTest;

// The achievements start as 44 zero bytes, but the settings do not: music and sound are on by
// default.
TEST_F(UserDataFirstStart, CreatesSettingsAndAchievementsButNoSavedGames) {
    EXPECT_EQ(readBytes("data.sav").size(), 23u);
    EXPECT_EQ(readBytes("archievement.sav"), std::vector<uint8_t>(44, 0));
    for (const char* name : MODE_FILES) EXPECT_FALSE(exists(name)) << name;
    UserData* data = UserData::getInstance();
    for (int mode = 0; mode < 4; ++mode) {
        EXPECT_EQ(data->getSaveFile(eGameMode(mode)), ModeSave{}) << mode;
        EXPECT_EQ(data->getHighScore(eGameMode(mode)), 0);
    }
    EXPECT_TRUE(data->isSoundOn());
    EXPECT_TRUE(data->isMusicOn());
    EXPECT_FALSE(data->isRated());
}

TEST_F(UserDataFirstStart, ALaunchThatChangesNothingWritesNothing) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the browser build's file system does not give back a modification time it was set to";
#endif
    const auto modified = [this](const char* name) { return std::filesystem::last_write_time(file(name)); };
    const auto settings = modified("data.sav"), achievements = modified("archievement.sav");
    // Setting the times back by an hour makes a rewrite visible even when it would fall within the
    // same tick of the file system's clock.
    std::filesystem::last_write_time(file("data.sav"), settings - std::chrono::hours(1));
    std::filesystem::last_write_time(file("archievement.sav"), achievements - std::chrono::hours(1));
    relaunch();
    EXPECT_EQ(modified("data.sav"), settings - std::chrono::hours(1));
    EXPECT_EQ(modified("archievement.sav"), achievements - std::chrono::hours(1));
}

TEST_F(UserDataFirstStart, MissingAchievementFileIsResetAndWrittenAtOnce) {
    std::filesystem::remove(file("archievement.sav"));
    relaunch();
    // The log is filtered down to this one file and compared in order: the load finds nothing, the
    // record is reset, and the save follows during the same start without waiting for a change.
    std::vector<std::string> achievementLines;
    for (const auto& line : lines_) {
        if (line.find("archievement") != std::string::npos) achievementLines.push_back(line);
    }
    EXPECT_EQ(achievementLines,
              (std::vector<std::string>{"load archievement", "reset archievement", "save archievement"}));
    EXPECT_EQ(readBytes("archievement.sav").size(), 44u);
}

TEST_F(UserDataFirstStart, DefaultRecordHasLevelOneAndAnEmptyHold) {
    std::vector<uint8_t> bytes = ModeSave{}.toBytes();
    ASSERT_EQ(bytes.size(), 852u);
    // Three fields of a new game are not 0: the level at 808, the hold type at 828, where 14 means
    // an empty hold, and the hold colour at 832, where 8 means none. A zero-filled buffer is
    // therefore not a valid new game.
    std::vector<uint8_t> expected(852, 0);
    putInt32(expected, 808, 1);
    putInt32(expected, 828, 14);
    putInt32(expected, 832, 8);
    EXPECT_EQ(bytes, expected);
}

using SavedGameFile = SaveDirTest;

// The record is 852 bytes: 200 cells of four bytes, stored column after column, then twelve
// integers from 800, three flags from 848 and one padding byte.
TEST_F(SavedGameFile, HoldsTheGameByteForByte) {
    putCell(3, 5, 13);
    putCell(0, 0, 13);
    putCell(9, 19, 13);
    putCell(4, 5, 12);  // the falling piece is not saved
    putCell(2, 20, 13); // nor are rows 20 and 21
    GameManager* game = GameManager::getInstance();
    game->setGameMode(MODE_ENDLESS);
    // The fraction is dropped, and the whole seconds are written twice, as 125 at offset 800 and
    // again at 804.
    game->setTime(125.9f);
    game->setLevel(3);
    game->setScore(4567);
    game->setHardCount(2);
    game->setGoalNumber(7);
    game->setCombo(4);
    // The items are stored as counts per kind, not as a list: two THUNDER1 give 2 at offset 840,
    // one THUNDER2 gives 1 at 844.
    game->setHeldPiece(HeldPiece{COLOR_RED, GROUP_T, 2, {{THUNDER1, 0}, {THUNDER2, 0}, {THUNDER1, 0}}});
    // Started and not over becomes the continue flag at 848; the two flags set next follow it at
    // 849 and 850.
    game->setStarted(true);
    game->setIsHighScore(true);
    game->setReservedFlag(true);

    UserData::getInstance()->saveMode(MODE_ENDLESS);

    std::vector<uint8_t> bytes = readBytes("endless.sav");
    ASSERT_EQ(bytes.size(), 852u);
    std::vector<uint8_t> cells(800, 0);
    // Index is column * 20 + row, times four bytes: (3, 5) gives 260, (0, 0) gives 0 and (9, 19)
    // gives 796, the last cell. The other two sprites must leave no trace.
    for (size_t at : {size_t{260}, size_t{0}, size_t{(9 * 20 + 19) * 4}}) cells[at] = 1;
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 800), cells);
    struct Field {
        size_t offset;
        int32_t value;
    };
    const Field fields[] = {{800, 125}, {804, 125}, {808, 3}, {812, 4567}, {816, 2}, {820, 7},
                            {824, 4},   {828, 2},   {832, 4}, {836, 2},    {840, 2}, {844, 1}};
    for (const auto& field : fields) EXPECT_EQ(int32At(bytes, field.offset), field.value) << "offset " << field.offset;
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 848, bytes.end()), (std::vector<uint8_t>{1, 1, 1, 0}));
    EXPECT_EQ(countLines("#save endless.sav"), 1);
    // Saving goes through a temporary file beside the target, which must be gone once the write is
    // complete.
    EXPECT_FALSE(exists("endless.sav.tmp"));
}

TEST_F(SavedGameFile, SurvivesARelaunch) {
    putCell(3, 5, 13);
    // Row 21 lies above the rows that are kept, which is why a single filled cell is counted at
    // the end.
    putCell(2, 21, 13);
    GameManager* game = GameManager::getInstance();
    game->setStarted(true);
    game->setScore(900);
    UserData::getInstance()->saveMode(MODE_CHALLENGE);
    // A copy taken before the relaunch, so that the whole record can be compared with the one read
    // back.
    ModeSave saved = UserData::getInstance()->getSaveFile(MODE_CHALLENGE);

    relaunch();

    ModeSave loaded = UserData::getInstance()->getSaveFile(MODE_CHALLENGE);
    EXPECT_EQ(loaded, saved);
    EXPECT_TRUE(loaded.canContinue);
    EXPECT_EQ(loaded.cell(3, 5), 1);
    EXPECT_EQ(std::count(loaded.cells.begin(), loaded.cells.end(), 1), 1);
}

TEST_F(SavedGameFile, CanContinueOnlyWhenStartedAndNotOver) {
    struct Case {
        bool started, over, canContinue;
    };
    // All four combinations of the two flags; a finished game is not continued whether or not it
    // was started.
    for (auto c :
         {Case{false, false, false}, Case{true, false, true}, Case{true, true, false}, Case{false, true, false}}) {
        GameManager::getInstance()->setStarted(c.started);
        GameManager::getInstance()->setGameOver(c.over);
        EXPECT_EQ(GameManager::getInstance()->getCurrGameState().canContinue, c.canContinue)
            << "started " << c.started << " over " << c.over;
    }
}

TEST_F(SavedGameFile, ModesMapToTheirFiles) {
    struct Case {
        int mode;
        const char* file;
    };
    // Numbers outside 0 to 3 fall through to the time mode's file, on both sides of the range.
    for (auto c : {Case{0, "classic.sav"}, Case{1, "challenge.sav"}, Case{2, "endless.sav"}, Case{3, "time.sav"},
                   Case{7, "time.sav"}, Case{-1, "time.sav"}}) {
        EXPECT_EQ(UserData::getSaveUrl(eGameMode(c.mode)), c.file) << c.mode;
    }
}

// Whoever wants the saved game gone for good must also write the file: after a reset alone, the
// next launch would load the old game again.
TEST_F(SavedGameFile, ResetTouchesOnlyTheRecordInMemory) {
    writeBytes("time.sav", validSaveBytes());
    relaunch();
    ASSERT_TRUE(UserData::getInstance()->getSaveFile(MODE_TIME).canContinue);
    UserData::getInstance()->resetMode(MODE_TIME);
    EXPECT_EQ(UserData::getInstance()->getSaveFile(MODE_TIME), ModeSave{});
    EXPECT_EQ(readBytes("time.sav"), validSaveBytes());
}

TEST_F(SavedGameFile, ShortOrMissingFileGivesANewGameAndIsLeftAlone) {
    std::vector<uint8_t> shortFile = validSaveBytes();
    // One byte less than a record. Unlike the settings, a saved game is not read in part.
    shortFile.resize(851);
    writeBytes("classic.sav", shortFile);
    writeBytes("challenge.sav", {});
    relaunch();
    EXPECT_EQ(UserData::getInstance()->getSaveFile(MODE_CLASSIC), ModeSave{});
    EXPECT_EQ(UserData::getInstance()->getSaveFile(MODE_CHALLENGE), ModeSave{});
    EXPECT_EQ(UserData::getInstance()->getSaveFile(MODE_ENDLESS), ModeSave{});
    EXPECT_EQ(readBytes("classic.sav"), shortFile);
    EXPECT_FALSE(exists("endless.sav"));
    // One line in the log for the refused file, so a problem is reported once and not for each
    // field.
    EXPECT_EQ(countLines("classic.sav"), 1);
}

TEST_F(SavedGameFile, LongerFileUsesItsFirstRecord) {
    std::vector<uint8_t> longer = validSaveBytes();
    // The extra bytes are 0xff, which would be refused as values if the loader looked at them.
    longer.resize(900, 0xff);
    writeBytes("classic.sav", longer);
    relaunch();
    EXPECT_EQ(UserData::getInstance()->getSaveFile(MODE_CLASSIC).score, 1234);
}

// Each case starts from a good record and changes a few integers. Accepted means the continue flag
// survives and nothing is logged; refused means a default record and one line. Neither may alter
// the file.
TEST_F(SavedGameFile, ImpossibleValuesAreTreatedAsUnreadable) {
    struct Field {
        size_t offset;
        int32_t value;
    };
    struct Case {
        const char* what;
        std::vector<Field> fields;
        bool accepted;
    };
    // Limits come in pairs, the last good value beside the first bad one, for example level 10000
    // and 10001. Some depend on another field: the goal may reach 10 at level 1 and 15 at level 2,
    // and a held shape carries at most as many thunders as it has blocks, 4 for an O. The two
    // thunder counts 2147483647 and 2 would wrap to a negative int32 if added in 32 bits, so their
    // sum needs a wider type. Both clock fields must agree.
    const Case cases[] = {
        {"cell 2", {{260, 2}}, false},
        {"cell -1", {{0, -1}}, false},
        {"cell 1", {{796, 1}}, true},
        {"hold type 15", {{828, 15}}, false},
        {"hold type -1", {{828, -1}}, false},
        {"hold type 14", {{828, 14}}, true},
        {"hold colour 9", {{832, 9}}, false},
        {"hold colour -1", {{832, -1}}, false},
        {"hold colour 0", {{832, 0}}, true},
        {"hold angle 4", {{836, 4}}, false},
        {"hold angle -1", {{836, -1}}, false},
        {"hold angle 3", {{836, 3}}, true},
        {"thunders1 -1", {{840, -1}}, false},
        {"thunders2 -1", {{844, -1}}, false},
        {"a thunder on an empty hold", {{840, 1}}, false},
        {"an O carrying 14", {{828, GROUP_O}, {832, 0}, {840, 7}, {844, 7}}, false},
        {"an O carrying 5", {{828, GROUP_O}, {832, 0}, {840, 3}, {844, 2}}, false},
        {"an O carrying 4", {{828, GROUP_O}, {832, 0}, {840, 2}, {844, 2}}, true},
        {"a Q carrying 7 of one kind", {{828, GROUP_Q}, {832, 0}, {844, 7}}, true},
        {"a Q carrying 8", {{828, GROUP_Q}, {832, 0}, {840, 1}, {844, 7}}, false},
        {"a V carrying 3", {{828, GROUP_V}, {832, 0}, {840, 3}}, true},
        {"thunders past int32 together", {{828, GROUP_Q}, {832, 0}, {840, 2147483647}, {844, 2}}, false},
        {"level 0", {{808, 0}}, false},
        {"level -5", {{808, -5}}, false},
        {"level 1", {{808, 1}}, true},
        {"level 10000", {{808, 10000}}, true},
        {"level 10001", {{808, 10001}}, false},
        {"level 2^24 + 1", {{808, (1 << 24) + 1}}, false},
        {"goal -1", {{820, -1}}, false},
        {"goal 10 at level 1", {{820, 10}}, true},
        {"goal 11 at level 1", {{820, 11}}, false},
        {"goal 15 at level 2", {{808, 2}, {820, 15}}, true},
        {"score with its sign bit flipped", {{812, 1234 - 2147483647 - 1}}, false},
        {"score 0", {{812, 0}}, true},
        {"combo -1", {{824, -1}}, false},
        {"combo 5", {{824, 5}}, true},
        {"clock -1", {{800, -1}, {804, -1}}, false},
        {"clock without its copy", {{800, 90}}, false},
        {"clock copy alone", {{804, 90}}, false},
        {"clock 90 and its copy", {{800, 90}, {804, 90}}, true},
        {"clock of a day", {{800, 86400}, {804, 86400}}, true},
        {"clock a second past a day", {{800, 86401}, {804, 86401}}, false},
        {"clock of 2^24 s, shown as 20:16", {{800, 1 << 24}, {804, 1 << 24}}, false},
        {"continue flag 2", {{848, 2}}, false},
        {"padding byte set", {{848, 0x01000001}}, false},
        {"every flag set", {{848, 0x00010101}}, true},
        {"hard count 4", {{816, 4}}, false},
        {"hard count 3", {{816, 3}}, true},
        {"hard count -60", {{816, -60}}, true},
        {"hard count with its sign bit flipped", {{816, 3 - 2147483647 - 1}}, false},
    };
    for (const auto& c : cases) {
        // Built anew per case, so a field changed for one case does not reach the next.
        std::vector<uint8_t> bytes = validSaveBytes();
        // Integers are little-endian, so one written at 848 covers the three flags and the
        // padding: 0x01000001 gives the bytes 1, 0, 0, 1 and fails on the padding, while
        // 0x00010101 gives 1, 1, 1, 0 and passes.
        for (const Field& field : c.fields) putInt32(bytes, field.offset, field.value);
        writeBytes("endless.sav", bytes);
        // The log gathers across cases; without clearing it, the expected counts of 0 and 1 would
        // drift.
        lines_.clear();
        UserData::getInstance()->loadMode(MODE_ENDLESS);
        ModeSave loaded = UserData::getInstance()->getSaveFile(MODE_ENDLESS);
        // The continue flag is set in the base bytes and clear in a default record, so it doubles
        // as the sign of acceptance.
        EXPECT_EQ(loaded.canContinue, c.accepted) << c.what;
        EXPECT_EQ(countLines("endless.sav"), c.accepted ? 0 : 1) << c.what;
        EXPECT_EQ(readBytes("endless.sav"), bytes) << c.what;
        if (!c.accepted) {
            EXPECT_EQ(loaded, ModeSave{}) << c.what;
        }
    }
}

// A row has ten columns. Each cell of a full row is valid by itself, so this rule has to look at
// the row as a whole; nine cells are still an ordinary board.
TEST_F(SavedGameFile, ABoardWithAFullRowIsTreatedAsUnreadable) {
    struct Case {
        const char* what;
        int row;
        int cellsFilled;
        bool accepted;
    };
    const Case cases[] = {
        {"bottom row full", 0, 10, false},
        {"top kept row full", ModeSave::Rows - 1, 10, false},
        {"one cell short", 7, 9, true},
    };
    for (const auto& c : cases) {
        ModeSave save;
        save.canContinue = true;
        for (int column = 0; column < c.cellsFilled; ++column) save.cell(column, c.row) = 1;
        writeBytes("classic.sav", save.toBytes());
        lines_.clear();
        UserData::getInstance()->loadMode(MODE_CLASSIC);
        EXPECT_EQ(UserData::getInstance()->getSaveFile(MODE_CLASSIC).canContinue, c.accepted) << c.what;
        EXPECT_EQ(countLines("classic.sav"), c.accepted ? 0 : 1) << c.what;
    }
}

TEST_F(SavedGameFile, WhatTheGameWritesAlwaysLoadsAgain) {
    GameManager* game = GameManager::getInstance();
    game->setStarted(true);
    // The loader refuses level 0, unknown types and colours, and thunders on an empty hold. Saving
    // must therefore correct them first, or the player's game would be lost at the next launch.
    game->setLevel(0);
    game->setHeldPiece(HeldPiece{GROUP_COLOR(42), GROUP_TYPE(99), 1, std::vector<ThunderInfo>(9, {THUNDER2, 0})});
    UserData::getInstance()->saveMode(MODE_CLASSIC);
    relaunch();
    ModeSave loaded = UserData::getInstance()->getSaveFile(MODE_CLASSIC);
    EXPECT_TRUE(loaded.canContinue);
    EXPECT_EQ(loaded.level, 1);
    EXPECT_EQ(loaded.holdType, GROUP_NONE);
    EXPECT_EQ(loaded.holdColor, COLOR_NONE);
    EXPECT_EQ(loaded.holdThunders2, 0) << "an empty hold carries no thunders";

    // More items than the held shape has blocks: only those its blocks carry are kept.
    std::vector<ThunderInfo> items(3, {THUNDER1, 0});
    // Fills up from three to nine items, six of them THUNDER2. An O has four blocks, so the first
    // four items count: three THUNDER1 and one THUNDER2.
    items.resize(9, {THUNDER2, 0});
    game->setStarted(true);
    game->setHeldPiece(HeldPiece{COLOR_RED, GROUP_O, 0, items});
    UserData::getInstance()->saveMode(MODE_CLASSIC);
    relaunch();
    loaded = UserData::getInstance()->getSaveFile(MODE_CLASSIC);
    EXPECT_TRUE(loaded.canContinue);
    EXPECT_EQ(loaded.holdThunders1, 3);
    EXPECT_EQ(loaded.holdThunders2, 1);
}

TEST_F(SavedGameFile, AFailedWriteKeepsThePreviousFileAndIsNotReportedAsSaved) {
    writeBytes("classic.sav", validSaveBytes());
    // The temporary file cannot be created: a directory is in its way.
    std::filesystem::create_directory(file("classic.sav.tmp"));
    // The score of 1 differs from the 1234 in the file, which shows which of the two states is
    // where after the failed save.
    GameManager::getInstance()->setStarted(true);
    GameManager::getInstance()->setScore(1);
    UserData::getInstance()->saveMode(MODE_CLASSIC);
    EXPECT_EQ(readBytes("classic.sav"), validSaveBytes());
    EXPECT_EQ(countLines("cannot write"), 1);
    EXPECT_EQ(countLines("#save"), 0);
    // The record in memory takes the new state even though the write failed, so memory and disk
    // differ until a later save succeeds.
    EXPECT_EQ(UserData::getInstance()->getSaveFile(MODE_CLASSIC).score, 1);
}

TEST_F(SavedGameFile, OddValuesInTheRunningGameAreSavedAsOnesThatLoad) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because none of the lambdas captures anything.
        void (*set)(GameManager*);
    };
    const Case cases[] = {
        {"a clock just below zero", [](GameManager* g) { g->setTime(-1.5f); }},
        {"an empty hold with no angle", [](GameManager* g) { g->setHeldPiece(HeldPiece{}); }},
        {"a hold angle past a turn",
         [](GameManager* g) {
             // Angles run from 0 to 3, so 5 cannot go into the file as it is.
             g->setHeldPiece(HeldPiece{COLOR_RED, GROUP_T, 5, {}});
         }},
    };
    for (const auto& c : cases) {
        // Clears the odd value of the case before, so that each is tested alone. The started flag
        // has to be set after it for the save to offer a continue.
        GameManager::getInstance()->resetGame();
        GameManager::getInstance()->setStarted(true);
        c.set(GameManager::getInstance());
        UserData::getInstance()->saveMode(MODE_CLASSIC);
        // Replaces the record that saveMode() put in memory with the one read from disk; without
        // it the check would say nothing about the file.
        UserData::getInstance()->loadMode(MODE_CLASSIC);
        EXPECT_TRUE(UserData::getInstance()->getSaveFile(MODE_CLASSIC).canContinue) << c.what;
    }
}

TEST_F(SavedGameFile, WritesCutShortAreClearedAwayAtStart) {
    writeBytes("classic.sav", validSaveBytes());
    // The time mode has no finished file here, so its leftover must be removed even with nothing
    // beside it.
    for (const char* name : {"classic.sav.tmp", "data.sav.tmp", "archievement.sav.tmp", "time.sav.tmp"}) {
        writeBytes(name, {1, 2, 3});
    }
    writeBytes("notes.tmp", {4});
    relaunch();
    for (const char* name : {"classic.sav.tmp", "data.sav.tmp", "archievement.sav.tmp", "time.sav.tmp"}) {
        EXPECT_FALSE(exists(name)) << name;
    }
    EXPECT_TRUE(exists("notes.tmp")) << "only the game's own files are its business";
    EXPECT_EQ(readBytes("classic.sav"), validSaveBytes());
    EXPECT_TRUE(UserData::getInstance()->getSaveFile(MODE_CLASSIC).canContinue);
}

TEST_F(SavedGameFile, EveryCompletedWriteIsFlushedAndAFailedOneIsNot) {
    std::atomic<int> flushes = 0;
    // The hook holds a reference to the local counter and stays installed beyond this test unless
    // it is taken out. That is why the last line resets it, and why the checks between use EXPECT:
    // a failed ASSERT would return early and leave the reference dangling.
    pk::setWritableFlush([&flushes] { ++flushes; });
    GameManager::getInstance()->setStarted(true);
    UserData::getInstance()->saveMode(MODE_CLASSIC);
    EXPECT_EQ(flushes, 1);
    // Blocks the temporary file's name, so the second save fails before it can replace anything
    // and the count stays at 1.
    std::filesystem::create_directory(file("classic.sav.tmp"));
    GameManager::getInstance()->setScore(5);
    UserData::getInstance()->saveMode(MODE_CLASSIC);
    EXPECT_EQ(flushes, 1) << "nothing new reached the directory";
    pk::setWritableFlush({});
}

TEST_F(SavedGameFile, SavingTwiceWritesTheSameState) {
    putCell(1, 1, 13);
    GameManager::getInstance()->setStarted(true);
    UserData::getInstance()->saveMode(MODE_TIME);
    std::vector<uint8_t> first = readBytes("time.sav");
    UserData::getInstance()->saveMode(MODE_TIME);
    EXPECT_EQ(readBytes("time.sav"), first);
    // An unchanged state is still written and logged a second time; saving does not compare with
    // the file first.
    EXPECT_EQ(countLines("#save time.sav"), 2);
}

using SettingsFile = SaveDirTest;

// The 23 bytes are the music and sound flags, a reserved integer at 2, four best scores from 6 and
// the rated flag at 22. The scores stand in the order classic, time, endless, challenge, which is
// not the order of the mode numbers.
TEST_F(SettingsFile, HoldsSettingsAndBestScoresByteForByte) {
    UserData* data = UserData::getInstance();
    data->setMusicOn(false);
    data->setSoundOn(true);
    data->setRated(true);
    const std::pair<eGameMode, int> bests[] = {
        {MODE_CLASSIC, 1001}, {MODE_TIME, 2002}, {MODE_ENDLESS, 3003}, {MODE_CHALLENGE, 4004}};
    for (auto [mode, best] : bests) {
        // SetHighScore() takes no mode and stores for the current one, so the mode has to be set
        // before each call.
        GameManager::getInstance()->setGameMode(mode);
        data->SetHighScore(best);
    }
    data->saveData();

    std::vector<uint8_t> bytes = readBytes("data.sav");
    ASSERT_EQ(bytes.size(), 23u);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 1);
    EXPECT_EQ(int32At(bytes, 2), 0);
    EXPECT_EQ(int32At(bytes, 6), 1001);
    EXPECT_EQ(int32At(bytes, 10), 2002);
    EXPECT_EQ(int32At(bytes, 14), 3003);
    EXPECT_EQ(int32At(bytes, 18), 4004);
    EXPECT_EQ(bytes[22], 1);
    for (const char* line : {"Classic : 1001", "Endless : 3003", "Challenge : 4004", "Time : 2002"}) {
        EXPECT_EQ(countLines(line), 1) << line;
    }

    relaunch();
    for (auto [mode, best] : bests) EXPECT_EQ(UserData::getInstance()->getHighScore(mode), best);
    EXPECT_FALSE(UserData::getInstance()->isMusicOn());
    EXPECT_TRUE(UserData::getInstance()->isRated());
    // A further start must reproduce the same bytes, so loading neither loses nor alters a field.
    relaunch();
    EXPECT_EQ(readBytes("data.sav"), bytes);
}

TEST_F(SettingsFile, KeepsTheReservedIntegerAsRead) {
    std::vector<uint8_t> bytes = readBytes("data.sav");
    putInt32(bytes, 2, 0x12345678);
    writeBytes("data.sav", bytes);
    relaunch();
    EXPECT_EQ(int32At(readBytes("data.sav"), 2), 0x12345678);
}

TEST_F(SettingsFile, ShortFileFillsTheFieldsItCovers) {
    std::vector<uint8_t> bytes(23, 0);
    bytes[0] = 0;
    bytes[1] = 0;
    // Two bests are written, but the cut below leaves just the first one whole.
    putInt32(bytes, 6, 700);
    putInt32(bytes, 10, 800);
    // The classic best covers bytes 6 to 9 and survives. The time best needs 10 to 13 and keeps
    // its default of 0. Its value 800 fits into the two bytes that remain, so a reader that filled
    // the gap with zeros would return 800 and be caught.
    bytes.resize(12); // music, sound, reserved, classic best and half of the time best
    writeBytes("data.sav", bytes);
    relaunch();
    UserData* data = UserData::getInstance();
    EXPECT_FALSE(data->isMusicOn());
    EXPECT_FALSE(data->isSoundOn());
    EXPECT_EQ(data->getHighScore(MODE_CLASSIC), 700);
    EXPECT_EQ(data->getHighScore(MODE_TIME), 0);
    EXPECT_FALSE(data->isRated());
    // In contrast to a short achievements file, short settings are written back at full length
    // during the start.
    EXPECT_EQ(readBytes("data.sav").size(), 23u);
}

TEST_F(SettingsFile, BestScoresComparePerCurrentMode) {
    UserData* data = UserData::getInstance();
    GameManager::getInstance()->setGameMode(MODE_CLASSIC);
    // Otherwise the first points in a new mode would already count as a new record.
    EXPECT_FALSE(data->CheckHigh(1)) << "a best of 0 is never beaten";
    data->SetHighScore(5000);
    // A lower score must not replace the best, and equalling it does not count as beating it.
    data->SetHighScore(4000);
    EXPECT_EQ(data->getHighScore(), 5000);
    EXPECT_FALSE(data->CheckHigh(5000));
    EXPECT_TRUE(data->CheckHigh(5001));
    GameManager::getInstance()->setGameMode(MODE_TIME);
    EXPECT_EQ(data->getHighScore(), 0);
    EXPECT_FALSE(data->CheckHigh(5001));
    EXPECT_EQ(data->getHighScore(eGameMode(9)), 0);
    GameManager::getInstance()->setGameMode(eGameMode(9));
    // An unknown mode is ignored here and does not fall back to the time mode, unlike in
    // getSaveUrl().
    data->SetHighScore(100);
    EXPECT_EQ(data->getHighScore(MODE_TIME), 0);
}

TEST_F(SettingsFile, ImpossibleValuesKeepTheDefaultsAndLeaveTheFileAlone) {
    const FieldDamage cases[] = {
        {"music flag 2", 0, 2, true},         {"sound flag 0x80", 1, 0x80, true},
        {"rated flag 7", 22, 7, true},        {"classic best with its sign bit flipped", 6, -831105809, false},
        {"challenge best -1", 18, -1, false},
    };
    // Music and sound are off in these bytes and the time best is 777, all different from the
    // defaults. The checks below can then tell that one bad field discards the good ones too.
    std::vector<uint8_t> sound(23, 0);
    putInt32(sound, 10, 777);
    for (const auto& c : cases) {
        const std::vector<uint8_t> bytes = c.appliedTo(sound);
        writeBytes("data.sav", bytes);
        lines_.clear();
        relaunch();
        UserData* data = UserData::getInstance();
        EXPECT_EQ(countLines("data.sav"), 1) << c.what;
        EXPECT_EQ(readBytes("data.sav"), bytes) << c.what;
        for (int mode = 0; mode < 4; ++mode) EXPECT_EQ(data->getHighScore(eGameMode(mode)), 0) << c.what;
        EXPECT_TRUE(data->isMusicOn() && data->isSoundOn() && !data->isRated()) << c.what;
    }
}

using AchievementFile = SaveDirTest;

TEST_F(AchievementFile, ImpossibleValuesStartAfreshAndLeaveTheFileAlone) {
    const FieldDamage cases[] = {
        {"mode flag 2", 2, 2, true},      {"award flag 0xff", 17, 0xff, true},
        {"rows -1", 8, -1, false},        {"seconds with the sign bit", 24, -2147483647 - 1, false},
        {"time games -3", 36, -3, false},
    };
    // One award and 20 cleared lines are set, so a record that kept the good fields beside the bad
    // one would differ from an empty Archievement.
    std::vector<uint8_t> sound(44, 0);
    sound[12] = 1;
    putInt32(sound, 8, 20);
    for (const auto& c : cases) {
        const std::vector<uint8_t> bytes = c.appliedTo(sound);
        writeBytes("archievement.sav", bytes);
        lines_.clear();
        relaunch();
        // Compares the whole record, which covers the fields without a getter used here.
        EXPECT_EQ(UserData::getInstance()->getArchievement(), Archievement{}) << c.what;
        EXPECT_EQ(countLines("archievement.sav"), 1) << c.what;
        EXPECT_EQ(readBytes("archievement.sav"), bytes) << c.what;
    }
}

TEST_F(AchievementFile, LongerFileUsesItsFirst44Bytes) {
    std::vector<uint8_t> bytes(60, 0);
    putInt32(bytes, 8, 250);
    bytes[17] = 1;
    // Lies beyond the 44 bytes, so it must show up neither in the record nor in what toBytes()
    // gives back.
    bytes[50] = 1;
    writeBytes("archievement.sav", bytes);
    relaunch();
    Archievement& record = UserData::getInstance()->getArchievement();
    EXPECT_EQ(record.getClearedLines(), 250);
    EXPECT_TRUE(record.isEarned("Wow"));
    EXPECT_EQ(record.toBytes(), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 44));
}

TEST_F(AchievementFile, ShortFileKeepsWhatItHolds) {
    // Ends right after byte 19, so the award stored there is the last field held and the integers
    // from 24 on keep their defaults.
    std::vector<uint8_t> bytes(20, 0);
    bytes[1] = 1;
    putInt32(bytes, 8, 42);
    bytes[19] = 1;
    writeBytes("archievement.sav", bytes);
    relaunch();
    Archievement& record = UserData::getInstance()->getArchievement();
    EXPECT_TRUE(record.isModeStarted(MODE_CHALLENGE));
    EXPECT_EQ(record.getClearedLines(), 42);
    EXPECT_TRUE(record.isEarned("Master"));
    EXPECT_FALSE(record.isEarned("Expert"));
    // A partly read file is still reported, although what it holds is used.
    EXPECT_EQ(countLines("archievement.sav"), 1);
    EXPECT_EQ(readBytes("archievement.sav"), bytes) << "not rewritten until something changes";
}
