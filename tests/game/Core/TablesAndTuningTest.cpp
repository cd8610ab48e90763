/*
 * Pins down the game's fixed tables: the names of shapes and components, the picture files and the
 * tuning numbers. Shape names double as tuning keys, so a renamed shape would also lose its
 * number. The tables differ in how they treat an unknown entry: the name tables throw, pictures
 * fall back to the white block, and tuning keys give -1.
 */
#include "Core/GameManager.h"
#include "Core/GameTables.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(GameTables, NameTablesHoldEveryMemberAndRefuseOthers) {
    EXPECT_EQ(GroupTypeNames.size(), 14u);
    EXPECT_EQ(GroupTypeNames.at(GROUP_O), "blocko");
    EXPECT_EQ(GroupTypeNames.at(GROUP_PLUS), "blockplus");
    EXPECT_EQ(GroupTypeNames.at(GROUP_V), "blockv");
    EXPECT_THROW(GroupTypeNames.at(GROUP_NONE), std::out_of_range);
    EXPECT_EQ(ComponentNames.size(), 8u);
    EXPECT_EQ(ComponentNames.at(COMBOARDMANAGER), "COMBOARDMANAGER");
    EXPECT_EQ(ComponentNames.at(COMTHUNDER), "COMTHUNDER");
    // The cast makes a value outside the eight listed components.
    EXPECT_THROW(ComponentNames.at(COMPONENT_ENUM(8)), std::out_of_range);
}

// The classic seven have names of six characters, while the added shapes checked here have seven
// or nine, so length alone tells the two groups apart.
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
    // Pictures 8 and -1 lie outside the table and get the white block, the same file as picture 6.
    for (auto c : {Case{0, "block_blue.png"}, Case{1, "block_board.png"}, Case{6, "block_white.png"},
                   Case{7, "block_yellow.png"}, Case{8, "block_white.png"}, Case{-1, "block_white.png"}}) {
        EXPECT_STREQ(Resources::getTextureName(TexturePacker(c.picture)), c.name) << c.picture;
    }
}

TEST(TuningValues, EveryKeyAndItsValue) {
    struct Case {
        const char* key;
        float value;
    };
    const Case cases[] = {
        {"reward.clear4", 30},
        {"reward.combo", 30},
        {"reward.high", 30},
        {"reward.basecombo", 50},
        {"reward.line1", 100},
        {"reward.line2", 300},
        {"reward.line3", 400},
        {"reward.line4", 800},
        {"reward.soft", 1},
        {"reward.hard", 2},
        {"value.fevertime", 5},
        {"value.maxspeed", 3},
        {"value.levelspeed", 10},
        {"value.defaulttime", 1},
        {"value.level", 5},
        {"value.defaultspeed", 1},
        {"cond.clear4", 4},
        {"cond.combo", 6},
        {"cond.thunder1", 2},
        {"cond.thunder2", 2},
        {"cond.fever", 2},
        {"cond.hardline", 3},
        {"cond.comboeff", 2},
        {"cond.fast", 4},
        {"cond.warning", 10},
        {"blocko", 1},
        {"blocki", 1},
        {"blockt", 1},
        {"blockl", 1},
        {"blockj", 1},
        {"blocks", 1},
        {"blockz", 1},
        {"blockplus", 2},
        {"blocks1", 4},
        {"blockz1", 4},
        {"blocku", 6},
        {"blockq", 7},
        {"blockh", 8},
        {"blockv", 2},
    };
    // The values are small whole numbers, which a float holds exactly, so plain equality is
    // enough.
    for (const auto& c : cases) EXPECT_EQ(GameManager::getConfigNum(c.key), c.value) << c.key;
}

// No tuning value is negative, so -1 can only mean an unknown key.
TEST(TuningValues, KeysMatchAsWholeCaseSensitiveTexts) {
    for (const char* key :
         {"value.levels", "Value.level", "", "value.leve", " value.level", "block", "blocks11", "BLOCKO", "reward"}) {
        EXPECT_EQ(GameManager::getConfigNum(key), -1.0f) << '"' << key << '"';
    }
    // The text is the 11 characters of a real key, a zero byte and an x. A comparison that stopped
    // at the zero byte would find the key and return 5.
    EXPECT_EQ(GameManager::getConfigNum(std::string("value.level\0x", 13)), -1.0f);
}
