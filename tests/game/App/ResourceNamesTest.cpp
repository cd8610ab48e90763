// Every resource the game names must resolve through the engine's search paths after launch and
// load with the engine's own loader, without a single log line: a missing or broken file would
// otherwise only show as a blank spot or silence on one screen.

#include "game/Persistence/SaveDirFixture.h"

#include "App/GameApp.h"
#include "Core/GameManager.h"

#include <pk/actions/Animation.h>
#include <pk/headless/HeadlessDriver.h>
#include <pk/render/ParticleConfig.h>
#include <pk/render/SpriteFrame.h>
#include <pk/render/Texture.h>
#include <pk/scene/Label.h>
#include <pk/scene/ParticleSystem.h>
#include <pk/sched/Director.h>

#include <algorithm>
#include <iterator>
#include <string_view>

namespace {

// Pictures the screens take from the sprite-frame cache (the four sheets and the two animation
// files are loaded by the launch itself), or, for the two backgrounds, from files.
constexpr std::string_view FRAMES[] = {
    "block_blue.png",
    "block_board.png",
    "block_green.png",
    "block_pink.png",
    "block_purple.png",
    "block_red.png",
    "block_white.png",
    "block_yellow.png",
    "block_thunder.png",
    "board_edge_top.png",
    "board_edge_bot.png",
    "board_edge_left.png",
    "board_edge_right.png",
    "box_holder.png",
    "box_popup.png",
    "top_bar_2.png",
    "txt_score.png",
    "txt_best_2.png",
    "ic_newscore.png",
    "title_game.png",
    "title_popup_pause.png",
    "title_popup_over.png",
    "lb_start.png",
    "lb_gover.png",
    "lb_timeover.png",
    "lb_combo.png",
    "lv_up.png",
    "newhighscore.png",
    "btn_pause.png",
    "btn_pause_click.png",
    "btn_X.png",
    "btn_X_click.png",
    "btn_classic_mode.png",
    "btn_classic_mode_click.png",
    "btn_endless_mode.png",
    "btn_endless_mode_click.png",
    "btn_challenge_mode.png",
    "btn_challenge_mode_click.png",
    "btn_time_mode.png",
    "btn_time_mode_click.png",
    "btn_continue.png",
    "btn_continue_click.png",
    "btn_newgame.png",
    "btn_newgame_click.png",
    "btn_music_on.png",
    "btn_music_off.png",
    "btn_sound_on.png",
    "btn_sound_off.png",
    "btn_music_pause_on.png",
    "btn_music_pause_off.png",
    "btn_sound_pause_on.png",
    "btn_sound_pause_off.png",
    "btn_share.png",
    "btn_share_click.png",
    "btn_rate.png",
    "btn_rate_click.png",
    "btn_rank.png",
    "btn_rank_click.png",
    "btn_moregame.png",
    "btn_moregame_click.png",
    "btn_play_pause.png",
    "btn_play_pause_click.png",
    "btn_replay_pause.png",
    "btn_replay_pause_click.png",
    "btn_menu_pause.png",
    "btn_menu_pause_click.png",
    "btn_replay_gover.png",
    "btn_replay_gover_click.png",
    "btn_menu_gover.png",
    "btn_menu_gover_click.png",
    "btn_share_gover.png",
    "btn_share_gover_click.png",
};
// Backgrounds are loaded as whole textures, so they are tested through the texture cache and not
// by frame name.
constexpr std::string_view IMAGES[] = {"bg_menu.jpg", "bg_gameplay.jpg"};
constexpr std::string_view FONTS[] = {
    "fonts/box_font-export2x.fnt",  "fonts/t1-export.fnt",          "fonts/font_new-export.fnt",
    "fonts/number_01-export2x.fnt", "fonts/number_02-export2x.fnt", "fonts/number_01-export.fnt",
};
// These names carry their folder, unlike the images above, and are looked up just as written.
constexpr std::string_view PARTICLES[] = {
    "hd/block_ptx_01.plist",
    "hd/block_ptx_common.plist",
    "hd/fever_bot.plist",
    "hd/fever_top.plist",
};
// The "sounds/bg_" prefix marks music for EveryEffectIsPreloadedAndNoMusicIs: of these 18 names
// the last three must stay out of the preload list and the other 15 must be in it. A new sound has
// to be added here to be covered by either test.
constexpr std::string_view SOUNDS[] = {
    "sounds/btn_click_new.mp3",     "sounds/popup.mp3",
    "sounds/tick_count_down.mp3",   "sounds/3-2-1.mp3",
    "sounds/block_rotate_move.mp3", "sounds/block_fall.mp3",
    "sounds/block_landing.mp3",     "sounds/no_more_move.mp3",
    "sounds/filled_row.mp3",        "sounds/combo_2.wav",
    "sounds/level_up.mp3",          "sounds/new_score.mp3",
    "sounds/game_over.mp3",         "sounds/thunder_appear.mp3",
    "sounds/thunder_clear.mp3",     "sounds/bg_main.mp3",
    "sounds/bg_endless.mp3",        "sounds/bg_challenge.mp3",
};

// Launches the whole app before each test, because the frame and animation lookups rely on caches
// that the launch fills and the other names on the search paths it sets.
class ResourceNamesTest : public SaveDirTest {
protected:
    void SetUp() override {
        SaveDirTest::SetUp();
        pk::FileUtils::getInstance()->setResourceRoot(PK_SOURCE_DIR "/Resources");
        // A fatal failure in SetUp makes the test framework skip the test body, so no lookup runs
        // against a half-launched app; TearDown still runs.
        ASSERT_TRUE(driver_.launch(app_));
        // Drops what the launch itself logs, so the final check for an empty log judges only the
        // loads made by the test.
        lines_.clear();
    }
    void TearDown() override {
        // The launch may have scaled this static, and later tests in the same program count on 36.
        ComBoardManager::SizeCell = 36;
        pk::Director::getInstance()->reset();
        SaveDirTest::TearDown();
    }
    GameApp app_;
    // Declared after app_ and so destroyed before it: the driver never outlives the app it
    // launched.
    pk::HeadlessDriver driver_;
};

TEST_F(ResourceNamesTest, EveryNamedResourceLoadsThroughTheSearchPaths) {
    // A pure cache lookup: a name the launch did not register gives null here, even if a picture
    // of that name exists on disk.
    for (std::string_view name : FRAMES) {
        EXPECT_NE(pk::SpriteFrameCache::getInstance()->getSpriteFrameByName(std::string(name)), nullptr) << name;
    }
    EXPECT_NE(pk::AnimationCache::getInstance()->getAnimation("thunder"), nullptr);
    for (std::string_view name : IMAGES) {
        EXPECT_NE(pk::TextureCache::getInstance()->addImage(std::string(name)), nullptr) << name;
    }
    for (std::string_view name : FONTS) {
        // The text mixes letters, digits and signs, so a font made for numbers alone is tried with
        // the same string as the others.
        pk::Label* label = pk::Label::createWithBMFont(std::string(name), "Plonkit! 0123456789 +-:x");
        // Fatal, since the next line uses the pointer; the width is tested as well because a label
        // can exist and still have nothing laid out.
        ASSERT_NE(label, nullptr) << name;
        EXPECT_GT(label->getContentSize().width, 0) << name;
    }
    for (std::string_view name : PARTICLES) {
        pk::ParticleSystem* particles = pk::ParticleSystem::create(std::string(name));
        ASSERT_NE(particles, nullptr) << name;
        // A particle file can be read while its picture is not found, so the texture is checked
        // apart from the system itself.
        EXPECT_NE(particles->getConfig().texture, nullptr) << name;
    }
    for (std::string_view name : SOUNDS) {
        // Sounds are only resolved to a path, not decoded; an empty path means that no search path
        // holds the file.
        EXPECT_FALSE(pk::FileUtils::getInstance()->fullPathForFilename(std::string(name)).empty()) << name;
    }
    // The message is evaluated only when the check fails, and then there is at least one line for
    // front() to return.
    EXPECT_TRUE(lines_.empty()) << lines_.front();
}

// A sound left out of the list still plays, but its first play waits for the decoder.
TEST_F(ResourceNamesTest, EveryEffectIsPreloadedAndNoMusicIs) {
    // The comparison with a string_view goes by text, so the two lists need not share the same
    // string objects.
    const auto preloaded = [](std::string_view name) {
        return std::find(std::begin(GameManager::EFFECT_SOUNDS), std::end(GameManager::EFFECT_SOUNDS), name) !=
               std::end(GameManager::EFFECT_SOUNDS);
    };
    for (std::string_view name : SOUNDS) {
        const bool music = name.starts_with("sounds/bg_");
        // One equation tests both directions: an effect that is not preloaded fails, and so does
        // music that is.
        EXPECT_EQ(preloaded(name), !music) << name;
    }
}

} // namespace
