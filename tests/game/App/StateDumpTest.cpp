/*
 * Checks the JSON text that StateDump::toJson makes of the game manager, the board, the recorded
 * audio calls and the gameplay layer. The tests put these in a known state, dump, and compare the
 * raw text that field() cuts out, so key order and number format are checked as well. A SoundMark
 * holds how far one asker has read the sounds and each dump moves it on, so the order of dumps
 * within a test matters. The simpler tests need only a save directory, while those for effects and
 * fever build a real layer and step it by frames.
 */
#include "game/Persistence/SaveDirFixture.h"

#include "App/StateDump.h"
#include "Gameplay/LayerClassic.h"
#include "Components/ComGroup.h"
#include "Components/ComSpawner.h"
#include "Gameplay/LayerTimely.h"
#include "game/Gameplay/GameplayFixture.h"

#include <pk/audio/AudioEngine.h>
#include <pk/base/Random.h>
#include <pk/sched/Director.h>
#include <pk/scene/Sprite.h>

namespace {

/// The text of a field's value, nested objects and lists included.
std::string field(const std::string& json, const std::string& name) {
    // This finds the first key of that name at whatever depth, so a nested field is best read from
    // its parent's text, as the gameplay tests do. The opening quote keeps "score" from matching
    // inside "highScore".
    size_t at = json.find("\"" + name + "\":");
    if (at == std::string::npos) return "<missing>";
    // The 3 covers the two quotes and the colon: for "frame" the value starts 8 characters after
    // the match.
    at += name.size() + 3;
    size_t end = at;
    int depth = 0;
    for (; end < json.size(); ++end) {
        char c = json[end];
        if (c == '{' || c == '[') ++depth;
        if (c == '}' || c == ']') {
            // A closing bracket at depth 0 belongs to the enclosing object, so the value was that
            // object's last field.
            if (depth == 0) break;
            --depth;
        }
        // Commas inside a nested object or list have a depth above 0 and stay part of the value.
        if (c == ',' && depth == 0) break;
    }
    return json.substr(at, end - at);
}

class StateDumpTest : public SaveDirTest {
protected:
    void SetUp() override {
        SaveDirTest::SetUp();
        pk::FileUtils::getInstance()->setResourceRoot(PK_SOURCE_DIR "/Resources");
        // The audio record outlives a test, and a fresh mark reads it from its start, so plays
        // left by an earlier test would show in the first dump.
        pk::AudioEngine::clearRecordedCalls();
    }
    // The tag is what the board dump turns into a character, so the sprite needs no picture.
    static void putCell(int column, int row, int tag) {
        pk::Sprite* sprite = pk::Sprite::create();
        sprite->setTag(tag);
        ComBoardManager::addNewCell(sprite, pk::Vec2(float(column), float(row)));
    }

    StateDump::SoundMark sounds_;
};

} // namespace

TEST_F(StateDumpTest, DescribesTheGameManager) {
    GameManager* game = GameManager::getInstance();
    game->setGameMode(MODE_TIME);
    // The reset comes before the setters, which it would otherwise undo. The level, the goal and
    // the flags not set below keep the values it leaves.
    game->resetGame();
    game->setScore(1500);
    game->setCombo(2);
    game->setHardCount(3);
    game->setTime(12.5f);
    game->setStarted(true);
    game->lockTouch(false);
    std::string json = StateDump::toJson(42, 0.7, sounds_);
    EXPECT_EQ(json.front(), '{');
    EXPECT_EQ(json.back(), '}');
    EXPECT_EQ(field(json, "frame"), "42");
    // The double must print in its short form, not with all the digits of its binary value.
    EXPECT_EQ(field(json, "time"), "0.7");
    EXPECT_EQ(field(json, "scene"), "2");
    EXPECT_EQ(field(json, "mode"), "3");
    EXPECT_EQ(field(json, "game"),
              "{\"score\":1500,\"level\":1,\"goal\":10,\"combo\":2,\"hardCount\":3,\"clock\":12.5,\"started\":true,"
              "\"gameOver\":false,\"paused\":false,\"touchLocked\":false,\"highScore\":false}");
}

TEST_F(StateDumpTest, EachAskerOfDumpsKeepsItsOwnPlaceInTheSounds) {
    GameManager* game = GameManager::getInstance();
    game->playEffect("sounds/block_landing.mp3");
    EXPECT_EQ(field(StateDump::toJson(1, 0, sounds_), "sounds"), "[\"sounds/block_landing.mp3\"]");
    game->playEffect("sounds/popup.mp3");
    StateDump::SoundMark fresh;
    // A new mark has read nothing, so it gets both sounds. The next line shows that this dump left
    // the place of sounds_ where it was.
    EXPECT_EQ(field(StateDump::toJson(1, 0, fresh), "sounds"), "[\"sounds/block_landing.mp3\",\"sounds/popup.mp3\"]");
    EXPECT_EQ(field(StateDump::toJson(2, 0, sounds_), "sounds"), "[\"sounds/popup.mp3\"]");
}

TEST_F(StateDumpTest, BoardRowsTopFirst) {
    // Tag 13 reads as '#' and tag 12 as '@', while tag 99 has no character of its own and reads as
    // an empty cell.
    putCell(0, 0, 13);
    putCell(9, 0, 13);
    putCell(4, 21, 12);
    putCell(5, 1, 99);
    std::string board = field(StateDump::toJson(0, 0, sounds_), "board");
    // Row 21 comes first, then the loop adds the 19 rows from 20 down to 2, then rows 1 and 0,
    // which makes 22. Row 1 holds the cell with tag 99 and still looks empty.
    std::string expected = "[\"....@.....\"";
    for (int row = 20; row >= 2; --row) expected += ",\"..........\"";
    expected += ",\"..........\",\"#........#\"]";
    EXPECT_EQ(board, expected);
}

TEST_F(StateDumpTest, SoundsAreTheEffectsSinceThePreviousDump) {
    GameManager* game = GameManager::getInstance();
    game->playEffect("sounds/block_landing.mp3");
    // Background music is a play as well, and must not be listed among the effects.
    game->playBackground("sounds/bg_main.mp3");
    game->playEffect("sounds/filled_row.mp3");
    EXPECT_EQ(field(StateDump::toJson(1, 0, sounds_), "sounds"),
              "[\"sounds/block_landing.mp3\",\"sounds/filled_row.mp3\"]");
    EXPECT_EQ(field(StateDump::toJson(2, 0, sounds_), "sounds"), "[]");
    // The emptied record is now shorter than what sounds_ has already read, yet the next play must
    // still be listed.
    pk::AudioEngine::clearRecordedCalls();
    game->playEffect("sounds/popup.mp3");
    EXPECT_EQ(field(StateDump::toJson(3, 0, sounds_), "sounds"), "[\"sounds/popup.mp3\"]");
}

TEST_F(StateDumpTest, ADumpAfterTheRecordDroppedCallsListsOnlyWhatCameSince) {
    GameManager* game = GameManager::getInstance();
    game->playEffect("sounds/block_landing.mp3");
    EXPECT_EQ(field(StateDump::toJson(1, 0, sounds_), "sounds"), "[\"sounds/block_landing.mp3\"]");
    // Enough calls that the record drops the first ones, the dumped play among them.
    for (size_t i = 0; i < 2 * pk::AudioEngine::RECORD_KEPT; ++i) pk::AudioEngine::stop(0);
    // The stops are recorded but are not effects, so only this play is new. The mark's place has
    // to hold although the calls it had counted are no longer in the record.
    game->playEffect("sounds/popup.mp3");
    EXPECT_EQ(field(StateDump::toJson(2, 0, sounds_), "sounds"), "[\"sounds/popup.mp3\"]");
    EXPECT_EQ(field(StateDump::toJson(3, 0, sounds_), "sounds"), "[]");
}

TEST_F(StateDumpTest, MusicIsItsTrackItsStateAndItsVolume) {
    GameManager* game = GameManager::getInstance();
    game->playBackground("sounds/bg_main.mp3");
    EXPECT_EQ(field(StateDump::toJson(1, 0, sounds_), "music"),
              "{\"track\":\"sounds/bg_main.mp3\",\"state\":\"playing\",\"volume\":0.4}");
    // Passing true pauses the track here. Its name and volume must stay in the dump while it is
    // paused.
    game->setBackgroundPlaying(true);
    EXPECT_EQ(field(StateDump::toJson(2, 0, sounds_), "music"),
              "{\"track\":\"sounds/bg_main.mp3\",\"state\":\"paused\",\"volume\":0.4}");
    // With no track left the field is a plain null, not an object with empty values.
    pk::AudioEngine::stopAll();
    EXPECT_EQ(field(StateDump::toJson(3, 0, sounds_), "music"), "null");
}

using GameplayDumpTest = GameplayFixture;

TEST_F(GameplayDumpTest, EffectsAreTheEffectLayersChildrenInDrawingOrder) {
    StateDump::SoundMark sounds;
    build<LayerClassic>(MODE_CLASSIC);
    runIntoPlay();
    EXPECT_EQ(field(StateDump::toJson(0, 0, sounds), "effects"), "[]");
    // The combo is made first but is listed last, because the dump follows z: the text at 3, the
    // fever's emitters at 5, the combo's stamp and number at 8. No frame has run since, so the
    // last two still have scale 0.
    layer_->onComboDisplay(2);
    layer_->displayText("+100", 1, pk::Vec2(-1, -1), nullptr);
    layer_->onFeverMode();
    const std::string json = StateDump::toJson(0, 0, sounds);
    const std::string gameplay = field(json, "gameplay");
    EXPECT_EQ(field(json, "effects"),
              "[{\"z\":3,\"name\":\"text\",\"kind\":\"label\",\"text\":\"+100\",\"scale\":1,\"opacity\":255},"
              "{\"z\":5,\"name\":\"parbot\",\"kind\":\"particles\",\"scale\":1,\"opacity\":255},"
              "{\"z\":5,\"name\":\"partop\",\"kind\":\"particles\",\"scale\":1,\"opacity\":255},"
              "{\"z\":8,\"name\":\"\",\"kind\":\"sprite\",\"frame\":\"lb_combo.png\",\"scale\":0,\"opacity\":255},"
              "{\"z\":8,\"name\":\"\",\"kind\":\"label\",\"text\":\"2\",\"scale\":0,\"opacity\":255}]");
    // The classic mode has no time limit, so there are no seconds to show.
    EXPECT_EQ(field(gameplay, "secondsLeft"), "null");
    EXPECT_EQ(field(gameplay, "fever"), "true");
    EXPECT_EQ(field(gameplay, "feverLeft"), "5");
    // The stamp grows, and the fever period runs down.
    frames(9);
    const std::string later = StateDump::toJson(0, 0, sounds);
    // The text stops after 1.5, so further digits of the scale may follow.
    EXPECT_NE(later.find("\"frame\":\"lb_combo.png\",\"scale\":1.5"), std::string::npos);
    // Nine frames of 1/60 s are 0.15 s, which leaves 4.85 of the 5 seconds.
    EXPECT_NEAR(std::stod(field(later, "feverLeft")), 4.85, 1e-3);
}

// A replay played for its verdict makes no particles, yet its dump reads as a seen run's: the
// fever's emitters come and go as they would on a screen, and the landings' sparks change nothing.
TEST_F(GameplayDumpTest, AnUnseenRunDumpsWhatASeenRunDoes) {
    // Indexed by the bool: 0 holds the seen run and 1 the unseen one.
    std::vector<std::string> dumps[2];
    for (bool unseen : {false, true}) {
        pk::Director::getInstance()->setUnseen(unseen);
        // Both runs need the same seed to get the same pieces, and an empty sound record with a
        // new mark to list the same sounds.
        pk::seedRandomEngine(5);
        pk::AudioEngine::clearRecordedCalls();
        StateDump::SoundMark sounds;
        build<LayerClassic>(MODE_CLASSIC);
        runIntoPlay();
        layer_->onFeverMode();
        for (int landing = 0; landing < 6; ++landing) {
            ComSpawner::pieceOf(layer_->getSpawner()->getCurrentNode())->doMoveBottom();
            // Twelve dumps, five frames apart, follow each landing for 60 frames, so short-lived
            // effects are caught as they come and go.
            for (int frame = 0; frame < 60; frame += 5) {
                frames(5);
                const std::string json = StateDump::toJson(0, now(), sounds);
                // The fixture leaves the display out of the scene: its labels are not this game's.
                for (const char* name : {"game", "board", "sounds", "piece", "ghost", "effects", "gameplay"})
                    dumps[unseen].push_back(name + (": " + field(json, name)));
            }
        }
        pk::Director::getInstance()->reset();
    }
    // This is put back before the asserts, since a failed one leaves the test at once and the
    // setting would carry over to later tests.
    pk::Director::getInstance()->setUnseen(false);
    ASSERT_EQ(dumps[0].size(), dumps[1].size());
    for (size_t i = 0; i < dumps[0].size(); ++i) ASSERT_EQ(dumps[0][i], dumps[1][i]) << "field " << i;
    // Seven fields are stored per dump, so index 5 is the first dump's "effects". Without
    // particles there, the runs could agree merely by both having none.
    EXPECT_NE(dumps[0][5].find("\"kind\":\"particles\""), std::string::npos) << dumps[0][5];
}

TEST_F(GameplayDumpTest, TheTimeModeShowsItsSecondsLeftAndNoFeverReadsNull) {
    StateDump::SoundMark sounds;
    build<LayerTimely>(MODE_TIME);
    const std::string gameplay = field(StateDump::toJson(0, 0, sounds), "gameplay");
    // The layer is dumped as built, before any frame has run, so the full 60 seconds are left.
    EXPECT_EQ(field(gameplay, "secondsLeft"), "60");
    EXPECT_EQ(field(gameplay, "fever"), "false");
    EXPECT_EQ(field(gameplay, "feverLeft"), "null");
}
