/*
 * Pins the game's constant tables to texts and numbers written out here, so a changed name or
 * value shows up as a failure. The tables hang together: a shape's name is also the key of its
 * tuning value. Input outside a table is met in three ways: the name tables throw, a picture
 * number falls back to the white block, and an unknown tuning key gives -1 with a log line and an
 * assertion.
 */
#include "Core/GameManager.h"
#include "Core/GameTables.h"
#include "Core/Notifications.h"
#include "Core/TuningValues.h"

#include "support/LogCapture.h"
#include "support/UnexpectedAssertions.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

TEST(GameTables, NameTablesHoldEveryMemberAndRefuseOthers) {
    EXPECT_EQ(GroupTypeNames.size(), 14u);
    EXPECT_EQ(GroupTypeNames.at(GROUP_O), "blocko");
    EXPECT_EQ(GroupTypeNames.at(GROUP_PLUS), "blockplus");
    EXPECT_EQ(GroupTypeNames.at(GROUP_V), "blockv");
    // GROUP_NONE has no name, so code that may hold it must check before it calls at().
    EXPECT_THROW(GroupTypeNames.at(GROUP_NONE), std::out_of_range);
    EXPECT_EQ(ComponentNames.size(), 8u);
    EXPECT_EQ(ComponentNames.at(COMBOARDMANAGER), "COMBOARDMANAGER");
    EXPECT_EQ(ComponentNames.at(COMTHUNDER), "COMTHUNDER");
    // The table has eight names, and the value 8 is refused like any other number without an
    // entry.
    EXPECT_THROW(ComponentNames.at(COMPONENT_ENUM(8)), std::out_of_range);
}

// "blocks" is also the start of "blocks1", and "blockz" of "blockz1". A comparison that stopped
// after six characters would give the S1 shape the S's value, 1 in place of 4.
TEST(GameTables, ShapeNameLengthsMatterForTuningKeys) {
    for (GROUP_TYPE type : {GROUP_O, GROUP_I, GROUP_T, GROUP_L, GROUP_J, GROUP_S, GROUP_Z}) {
        EXPECT_EQ(GroupTypeNames.at(type).size(), 6u) << type;
    }
    EXPECT_EQ(GroupTypeNames.at(GROUP_PLUS).size(), 9u);
    EXPECT_EQ(GroupTypeNames.at(GROUP_S1), "blocks1");
    EXPECT_EQ(GroupTypeNames.at(GROUP_Z1), "blockz1");
}

TEST(GameTables, PictureNames) {
    struct Case {
        int picture;
        const char* name;
    };
    // Picture 6 is the white block itself, while 8 and -1 lie outside the range and fall back to
    // the same file.
    for (auto c : {Case{0, "block_blue.png"}, Case{1, "block_board.png"}, Case{6, "block_white.png"},
                   Case{7, "block_yellow.png"}, Case{8, "block_white.png"}, Case{-1, "block_white.png"}}) {
        EXPECT_STREQ(Resources::getTextureName(TexturePacker(c.picture)), c.name) << c.picture;
    }
}

// A row fails on its first check if a constant is respelled, and on its second if the number
// changes. The shape rows give their text twice, as their keys are plain names.
TEST(TuningValues, EveryKeyAndItsValue) {
    // The name the game uses, the text the design spells, and its value.
    struct Case {
        std::string_view key;
        const char* text;
        float value;
    };
    const Case cases[] = {
        {tuning::REWARD_CLEAR4, "reward.clear4", 30},
        {tuning::REWARD_COMBO, "reward.combo", 30},
        {tuning::REWARD_HIGH, "reward.high", 30},
        {tuning::REWARD_BASECOMBO, "reward.basecombo", 50},
        {tuning::REWARD_LINE1, "reward.line1", 100},
        {tuning::REWARD_LINE2, "reward.line2", 300},
        {tuning::REWARD_LINE3, "reward.line3", 400},
        {tuning::REWARD_LINE4, "reward.line4", 800},
        {tuning::REWARD_SOFT, "reward.soft", 1},
        {tuning::REWARD_HARD, "reward.hard", 2},
        {tuning::VALUE_FEVERTIME, "value.fevertime", 5},
        {tuning::VALUE_MAXSPEED, "value.maxspeed", 3},
        {tuning::VALUE_LEVELSPEED, "value.levelspeed", 10},
        {tuning::VALUE_DEFAULTTIME, "value.defaulttime", 1},
        {tuning::VALUE_LEVEL, "value.level", 5},
        {tuning::VALUE_DEFAULTSPEED, "value.defaultspeed", 1},
        {tuning::COND_CLEAR4, "cond.clear4", 4},
        {tuning::COND_COMBO, "cond.combo", 6},
        {tuning::COND_THUNDER1, "cond.thunder1", 2},
        {tuning::COND_THUNDER2, "cond.thunder2", 2},
        {tuning::COND_FEVER, "cond.fever", 2},
        {tuning::COND_HARDLINE, "cond.hardline", 3},
        {tuning::COND_COMBOEFF, "cond.comboeff", 2},
        {tuning::COND_FAST, "cond.fast", 4},
        {tuning::COND_WARNING, "cond.warning", 10},
        {"blocko", "blocko", 1},
        {"blocki", "blocki", 1},
        {"blockt", "blockt", 1},
        {"blockl", "blockl", 1},
        {"blockj", "blockj", 1},
        {"blocks", "blocks", 1},
        {"blockz", "blockz", 1},
        {"blockplus", "blockplus", 2},
        {"blocks1", "blocks1", 4},
        {"blockz1", "blockz1", 4},
        {"blocku", "blocku", 6},
        {"blockq", "blockq", 7},
        {"blockh", "blockh", 8},
        {"blockv", "blockv", 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.key, c.text);
        // Exact comparison works here because small whole numbers have an exact float form.
        EXPECT_EQ(GameManager::getConfigNum(c.key), c.value) << c.text;
    }
}

TEST(TuningValues, KeysMatchAsWholeCaseSensitiveTexts) {
    // Each text is a near miss: a letter more or less, another case, a leading space, only a
    // prefix, or nothing at all. The last needs its length of 13 (11 letters and dot, a zero byte,
    // an x); without it the string would end at the zero byte and be the valid key "value.level".
    for (const std::string& key :
         {std::string("value.levels"), std::string("Value.level"), std::string(), std::string("value.leve"),
          std::string(" value.level"), std::string("block"), std::string("blocks11"), std::string("BLOCKO"),
          std::string("reward"), std::string("value.level\0x", 13)}) {
        // Both captures are made anew for each key, so the count of one and the first log line
        // belong to that key alone.
        pktest::LogCapture log;
        pktest::ExpectAssertions assertions;
        // The values listed in the test above are all positive, so -1 cannot be mistaken for one
        // of them.
        EXPECT_EQ(GameManager::getConfigNum(key), -1.0f) << '"' << key << '"';
        EXPECT_EQ(assertions.count(), 1) << '"' << key << '"';
        // Stops the test here if nothing was logged, as the next line reads the first entry.
        ASSERT_FALSE(log.lines().empty());
        EXPECT_NE(log.lines()[0].find("Unknown tuning key"), std::string::npos) << log.lines()[0];
    }
}

TEST(Notifications, NamesAreTheGamesOwnTexts) {
    struct Case {
        const char* name;
        const char* text;
    };
    // The texts are compared by their characters, since equal literals need not share an address.
    for (auto c : {Case{notify::SHOW_CONFIRM, "showconfirm"}, Case{notify::PREOVER, "preover"},
                   Case{notify::OVER, "over"}, Case{notify::PAUSE, "pause"}, Case{notify::HOLD_RIGHT, "holdright"},
                   Case{notify::LOAD_SETTING, "loadsetting"}}) {
        EXPECT_STREQ(c.name, c.text);
    }
}
