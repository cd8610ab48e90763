// The main menu scene and layer: the layout table on two screens, the settings it shows, the mode
// buttons and keys with and without a game to continue, the service row, and bad input while
// the question is open or the screen fades.

#include "game/Menus/MenuFixture.h"

#include "Core/GameManager.h"
#include "Gameplay/SceneGameplay.h"
#include "Menus/LayerMainMenu.h"
#include "Menus/MenuActions.h"
#include "Menus/PopupConfirm.h"
#include "Menus/SceneMainMenu.h"
#include "Persistence/UserData.h"
#include "Services/NativeUtils.h"
#include "Services/PlatformServices.h"
#include "Services/ServiceSettings.h"

#include <pk/audio/AudioEngine.h>
#include <pk/events/KeyCode.h>
#include <pk/scene/Menu.h>
#include <pk/scene/Sprite.h>
#include <pk/sched/Director.h>

namespace {

// Opens the real main menu on the headless driver, then taps items by name or sends keys. What
// each input did is read from the running scene, the game manager, the user data and the recorded
// service and audio calls. openMenu sets the scene and layer pointers and clears both records, so
// it has to run again whenever the menu has been left or its settings are to be shown afresh. A
// change of scene takes several frames, which is why many checks come after a run of them.
GameManager& game() { return *GameManager::getInstance(); }
UserData& data() { return *UserData::getInstance(); }
pk::Scene* running() { return pk::Director::getInstance()->getRunningScene(); }

// Ties together what one mode is known by: the name of its menu item, its digit key, the mode
// itself and the action sent to analytics.
struct ModeCase {
    const char* button;
    pk::KeyCode key;
    eGameMode mode;
    const char* analytics;
};
// The order matters: the key test works out each expected key code from the row's index.
constexpr ModeCase MODES[] = {
    {"classic", pk::KeyCode::Key1, MODE_CLASSIC, "smainmenu_button_classic"},
    {"endless", pk::KeyCode::Key2, MODE_ENDLESS, "smainmenu_button_endless"},
    {"challenge", pk::KeyCode::Key3, MODE_CHALLENGE, "smainmenu_button_challenge"},
    {"timely", pk::KeyCode::Key4, MODE_TIME, "smainmenu_button_timely"},
};

class MainMenuTest : public MenuFixture {
protected:
    // The base class goes first, because opening the menu needs the session it sets up.
    void SetUp() override {
        MenuFixture::SetUp();
        openMenu();
    }
    // Starts from an empty director, so it can be called in the middle of a test, whatever scene
    // is running. A failed ASSERT in here leaves this helper only; the calling test goes on.
    void openMenu() {
        pk::Director::getInstance()->reset();
        switchTo(SceneIds::MAIN_MENU);
        scene = dynamic_cast<SceneMainMenu*>(running());
        ASSERT_NE(scene, nullptr);
        // The layer is the scene's first child. Adding another child before it would break this
        // lookup.
        layer = dynamic_cast<LayerMainMenu*>(scene->getChildren().at(0));
        ASSERT_NE(layer, nullptr);
        // Cleared last, so that sounds and service calls made while the menu opened do not count
        // in the test.
        ServiceCalls::clear();
        pk::AudioEngine::clearRecordedCalls();
    }
    // Press and release carry the same time; the frame after them lets their effects take place.
    void press(pk::KeyCode key) {
        driver_->keyPressed(driver_->now(), key);
        driver_->keyReleased(driver_->now(), key);
        frames(1);
    }
    /// A game of the mode in progress, on disk and in memory.
    static void saveGameInProgress(eGameMode mode, int score) {
        ModeSave save;
        save.score = score;
        // This flag marks the game as one that can be continued, which makes the menu ask before
        // it starts the mode.
        save.canContinue = true;
        data().setSaveFile(save, mode);
    }
    // The actions of the tracking calls, in the order they were sent. A call's arguments are
    // category, action and value, so the action is at index 1.
    std::vector<std::string> analytics() const {
        std::vector<std::string> actions;
        for (const ServiceCall& call : calls("googleTracking")) actions.push_back(call.args.at(1));
        return actions;
    }

    SceneMainMenu* scene = nullptr;
    LayerMainMenu* layer = nullptr;
};

TEST_F(MainMenuTest, EveryElementOfTheLayoutTableIsInPlaceOnBothScreens) {
    for (const pk::Size& screen : {kDesignScreen, kTallScreen}) {
        useScreen(screen);
        // useScreen starts a new session, so the menu must be opened again before its pointers are
        // used.
        openMenu();
        const pk::Size w = win();
        const float r = ratio();
        SCOPED_TRACE("window " + std::to_string(w.width));
        // Children are taken by position: background, title, mode menu, service menu. A change in
        // the order they are added has to be followed here.
        auto* background = dynamic_cast<pk::Sprite*>(layer->getChildren().at(0));
        ASSERT_NE(background, nullptr);
        EXPECT_EQ(background->getLocalZOrder(), -1);
        EXPECT_NEAR(background->getBoundingBox().size.width, w.width, 1e-3);
        EXPECT_NEAR(background->getBoundingBox().size.height, w.height, 1e-3);

        auto* title = dynamic_cast<pk::Sprite*>(layer->getChildren().at(1));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->getPosition(), pk::Vec2(w.width / 2, w.height - 180));
        // The title leaves 50 free across the window's width, so it is 590 wide in a window of
        // 640.
        EXPECT_NEAR(title->getBoundingBox().size.width, w.width - 50, 1e-3);

        auto* modes = dynamic_cast<pk::Menu*>(layer->getChildren().at(2));
        auto* services = dynamic_cast<pk::Menu*>(layer->getChildren().at(3));
        ASSERT_TRUE(modes && services);
        // The shift below the middle scales with the screen: 50 at ratio 1, about 41 at 0.8203125.
        EXPECT_EQ(modes->getPosition(), pk::Vec2(w.width / 2, w.height / 2 - 50 * r));
        EXPECT_EQ(services->getPosition(), pk::Vec2(w.width / 2, 150));
        std::vector<std::string> names;
        for (pk::Node* item : modes->getChildren()) {
            names.push_back(item->getName());
            EXPECT_FLOAT_EQ(item->getScale(), r);
        }
        EXPECT_EQ(names, (std::vector<std::string>{"classic", "endless", "challenge", "timely"}));
        // Written as i + 1 < size because size is unsigned: size − 1 would wrap round for an empty
        // menu.
        for (size_t i = 0; i + 1 < modes->getChildren().size(); ++i) {
            const pk::Rect upper = modes->getChildren()[i]->getBoundingBox();
            const pk::Rect lower = modes->getChildren()[i + 1]->getBoundingBox();
            // The lower edge of each item lies 35 below the upper edge of the next one, hence the
            // negative gap.
            EXPECT_NEAR(upper.getMinY() - lower.getMaxY(), -35, 1e-3) << "items overlap by 35";
        }
        // Item positions are relative to the menu, so a centred column reaches as far above 0 as
        // below it.
        EXPECT_NEAR(modes->getChildren().front()->getBoundingBox().getMaxY(),
                    -modes->getChildren().back()->getBoundingBox().getMinY(), 1e-3)
            << "centred on the menu";

        names.clear();
        for (pk::Node* item : services->getChildren()) names.push_back(item->getName());
        EXPECT_EQ(names, (std::vector<std::string>{"rank", "share", "rate", "music", "effect", "more"}));
        // The last item does not follow the ratio. On the tall screen rank is about 0.533, the
        // next four are 0.65625, and more stays at 0.8.
        const float scales[] = {0.65f * r, 0.8f * r, 0.8f * r, 0.8f * r, 0.8f * r, 0.8f};
        for (size_t i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(services->getChildren()[i]->getScale(), scales[i]) << names[i];
        // Stops at the fifth item: the sixth, more, is not part of the row but lies on the spot of
        // rate.
        for (size_t i = 0; i + 2 < 6; ++i) {
            EXPECT_NEAR(services->getChildren()[i]->getBoundingBox().getMaxX(),
                        services->getChildren()[i + 1]->getBoundingBox().getMinX(), 1e-3)
                << "side by side, no padding";
        }
        EXPECT_EQ(layer->getMoreItem()->getPosition(), layer->getRateItem()->getPosition());

        EXPECT_EQ(scene->getConfirm()->getLocalZOrder(), SceneMainMenu::CONFIRM_Z);
        EXPECT_FALSE(scene->getConfirm()->isVisible());
        EXPECT_EQ(game().getCurrentMusic(), SceneMainMenu::MUSIC);
    }
}

TEST_F(MainMenuTest, TheSwitchesAndTheRateSpotShowTheSettings) {
    struct Case {
        bool music, sound, rated;
    };
    for (const Case& c : {Case{true, true, false}, Case{false, true, true}, Case{true, false, false}}) {
        data().setMusicOn(c.music);
        data().setSoundOn(c.sound);
        data().setRated(c.rated);
        // Opened after the settings are written, because the test checks what a newly built menu
        // shows.
        openMenu();
        // Index 0 is the switch's on state and index 1 its off state.
        EXPECT_EQ(layer->getMusicToggle()->getSelectedIndex(), c.music ? 0u : 1u);
        EXPECT_EQ(layer->getSoundToggle()->getSelectedIndex(), c.sound ? 0u : 1u);
        // The two items share one place, so exactly one of them may be visible.
        EXPECT_EQ(layer->getMoreItem()->isVisible(), c.rated);
        EXPECT_EQ(layer->getRateItem()->isVisible(), !c.rated);
    }
}

TEST_F(MainMenuTest, AModeWithoutAGameInProgressStartsAtOnceAfterAnInterstitial) {
    for (const ModeCase& c : MODES) {
        SCOPED_TRACE(c.button);
        openMenu();
        tapNode(find(c.button));
        EXPECT_EQ(game().getGameMode(), c.mode);
        EXPECT_EQ(analytics(), std::vector<std::string>{c.analytics});
        // The whole call is checked once here; other tests compare the action alone.
        EXPECT_EQ(calls("googleTracking").at(0).args, (std::vector<std::string>{"ux", c.analytics, "0"}));
        EXPECT_EQ(callsOf("showFullAds"), 1);
        EXPECT_EQ(timesPlayed(MenuActions::CLICK_SOUND), 1);
        // The scene ID changes with the tap, while the running scene is replaced only after the
        // fade.
        EXPECT_EQ(game().getCurrentSceneID(), SceneIds::GAMEPLAY);
        // 40 frames, about two thirds of a second, are enough for the fade to end.
        frames(40);
        EXPECT_NE(dynamic_cast<SceneGameplay*>(running()), nullptr);
    }
}

TEST_F(MainMenuTest, AModeWithAGameInProgressAsksFirstWithoutAnAdOrASwitch) {
    saveGameInProgress(MODE_ENDLESS, 70);
    tapNode(find("classic"));
    EXPECT_FALSE(scene->getConfirm()->isVisible()) << "classic has nothing to continue";
    pk::Director::getInstance()->reset();
    // The tap on classic has started its game, so the menu has to be opened again before the
    // second half.
    openMenu();
    tapNode(find("endless"));
    EXPECT_TRUE(scene->getConfirm()->isShown());
    EXPECT_EQ(callsOf("showFullAds"), 0);
    // As long as the wait that completes a switch in the test above, so a switch begun by mistake
    // would show.
    frames(40);
    EXPECT_EQ(running(), scene);
    EXPECT_EQ(game().getCurrentSceneID(), SceneIds::MAIN_MENU);
}

TEST_F(MainMenuTest, DigitKeysChooseTheModesSilentlyAndOtherKeysDoNothing) {
    // Includes the digits on either side of the range, 0 and 5.
    for (pk::KeyCode key : {pk::KeyCode::Key0, pk::KeyCode::Key5, pk::KeyCode::Escape, pk::KeyCode::Space}) press(key);
    EXPECT_EQ(running(), scene);
    EXPECT_TRUE(ServiceCalls::recorded().empty());
    for (const ModeCase& c : MODES) {
        SCOPED_TRACE(c.button);
        // c refers to the table's own row, so the subtraction gives its index: classic is 77 + 0
        // and timely is 77 + 3 = 80.
        EXPECT_EQ(int(c.key), 77 + int(&c - MODES));
        openMenu();
        // Saved after the menu has opened, so the key handler has to look at the user data at the
        // moment of the press.
        saveGameInProgress(c.mode, 5);
        press(c.key);
        EXPECT_EQ(game().getGameMode(), c.mode);
        EXPECT_TRUE(scene->getConfirm()->isShown());
        // The popup's own sound and no click: a key, unlike a tap on the button, is silent and is
        // not tracked.
        EXPECT_TRUE(played(Plays::Effects) == std::vector<std::string>{BasePopup::POPUP_SOUND});
        EXPECT_TRUE(analytics().empty());
        // Removes the saved game, so that the next pass has one for its own mode only.
        data().resetMode(c.mode);
    }
}

TEST_F(MainMenuTest, AModeKeyTwiceWhileTheQuestionOpensLeavesOnePopupAndTouchesWorkAfterClose) {
    saveGameInProgress(MODE_CLASSIC, 5);
    press(pk::KeyCode::Key1);
    // A few frames only, so that the second press comes while the popup is still opening.
    frames(5);
    press(pk::KeyCode::Key1);
    frames(40);
    EXPECT_TRUE(scene->getConfirm()->isShown());
    // A second opening would have played the sound twice.
    EXPECT_EQ(timesPlayed(BasePopup::POPUP_SOUND), 1);
    tapNode(find("close"));
    EXPECT_FALSE(scene->getConfirm()->isVisible());
    tapNode(find("endless"));
    EXPECT_EQ(game().getCurrentSceneID(), SceneIds::GAMEPLAY) << "no listener of the popup is left";
}

TEST_F(MainMenuTest, TapsDuringTheFadeToAGameAreIgnored) {
    tapNode(find("endless"));
    // Reached through the layer: child 2 is the mode menu, and its first item is classic.
    pk::Node* classic = layer->getChildren().at(2)->getChildren().at(0);
    frames(3);
    // Makes sure that the inputs below really fall inside the fade; without this the test could
    // pass for the wrong reason.
    ASSERT_TRUE(pk::Director::getInstance()->isInTransition());
    tapNode(classic);
    press(pk::KeyCode::Key1);
    frames(40);
    auto* gameplay = dynamic_cast<SceneGameplay*>(running());
    ASSERT_NE(gameplay, nullptr);
    EXPECT_EQ(game().getGameMode(), MODE_ENDLESS);
    // One ad, from the first tap: neither the ignored tap nor the ignored key asked for another.
    EXPECT_EQ(callsOf("showFullAds"), 1);
    // Another second, so that a switch queued during the fade would have time to happen.
    frames(60);
    EXPECT_EQ(running(), gameplay) << "no second switch";
}

TEST_F(MainMenuTest, TheSoundSwitchClicksOnlyWhenItTurnsSoundOn) {
    tapNode(find("effect"));
    EXPECT_FALSE(data().isSoundOn());
    EXPECT_EQ(layer->getSoundToggle()->getSelectedIndex(), 1u);
    // Turning the sound off is silent; the click comes with the second tap, when sound is on
    // again.
    EXPECT_EQ(timesPlayed(MenuActions::CLICK_SOUND), 0);
    tapNode(find("effect"));
    EXPECT_TRUE(data().isSoundOn());
    EXPECT_EQ(timesPlayed(MenuActions::CLICK_SOUND), 1);
    EXPECT_EQ(analytics(), (std::vector<std::string>{"smainmenu_button_sound", "smainmenu_button_sound"}));
    // Loads the saved data again, so the setting is checked as stored and not just as held in
    // memory.
    data().init();
    EXPECT_TRUE(data().isSoundOn());
}

TEST_F(MainMenuTest, TheMusicSwitchPausesTheTrackAndResumesIt) {
    // Counts the recorded audio calls of one kind since the menu was opened.
    const auto audio = [](const char* what) {
        int n = 0;
        for (const auto& call : pk::AudioEngine::recordedCalls()) n += call.what == what;
        return n;
    };
    tapNode(find("music"));
    EXPECT_FALSE(data().isMusicOn());
    EXPECT_EQ(audio("pause"), 1);
    tapNode(find("music"));
    EXPECT_TRUE(data().isMusicOn());
    EXPECT_EQ(audio("resume"), 1);
    EXPECT_EQ(analytics(), (std::vector<std::string>{"smainmenu_button_music", "smainmenu_button_music"}));
}

// A browser that blocks the store's tab: the player has not rated, and may tap again.
class StoreThatDoesNotOpen : public PlatformServices {
public:
    bool isSignedIn() override { return false; }
    void signIn() override {}
    void showLeaderboards() override {}
    void submitScore(const std::string&, int64_t) override {}
    // The answer the test is about: false means that no store page opened. The other methods do
    // nothing and are there to complete the interface.
    bool rateApp() override { return false; }
    void openURL(const std::string&) override {}
    void googleTracking(const std::string&, const std::string&, int64_t) override {}
    void shareGame(const std::string&, const std::string&, const std::string&) override {}
};

TEST_F(MainMenuTest, RateThatOpensNothingLeavesTheRateButton) {
    StoreThatDoesNotOpen services;
    // The platform is a local object passed by address, so it has to be taken out again before the
    // test returns.
    NativeUtils::setPlatform(&services);
    for (int tap = 1; tap <= 2; ++tap) {
        tapNode(find("rate"));
        // The call is recorded under this platform too, and the count rises to 2, which shows that
        // the button still works after a failed try.
        EXPECT_EQ(callsOf("rateApp"), tap);
        EXPECT_FALSE(data().isRated());
        EXPECT_TRUE(layer->getRateItem()->isVisible());
        EXPECT_FALSE(layer->getMoreItem()->isVisible());
    }
    NativeUtils::setPlatform(nullptr);
    // Reads the stored data again, in case the failed try was written although memory shows
    // nothing.
    data().init();
    EXPECT_FALSE(data().isRated()) << "nothing rated was saved";
}

TEST_F(MainMenuTest, RateOnceThenTheSpotOffersMoreGamesForGood) {
    tapNode(find("rate"));
    EXPECT_EQ(callsOf("rateApp"), 1);
    EXPECT_TRUE(data().isRated());
    EXPECT_TRUE(layer->getMoreItem()->isVisible());
    EXPECT_FALSE(layer->getRateItem()->isVisible());
    // The hidden item cannot be tapped; its handler alone, as a rated player would reach it.
    pk::AudioEngine::clearRecordedCalls();
    // With the player already rated, the handler plays its click but asks for no second rating.
    layer->onSelected2(layer->getRateItem());
    EXPECT_EQ(callsOf("rateApp"), 1);
    EXPECT_EQ(timesPlayed(MenuActions::CLICK_SOUND), 1);

    tapNode(find("more"));
    ASSERT_EQ(callsOf("openURL"), 1);
    EXPECT_EQ(calls("openURL")[0].args, std::vector<std::string>{ServiceSettings::MORE_GAMES_LINK});
    // Rate appears once although its handler ran twice: the second run, by a rated player, is not
    // tracked.
    EXPECT_EQ(analytics(), (std::vector<std::string>{"smainmenu_button_rate", "smainmenu_button_moregame"}));

    data().init();
    // Built again from the stored data, to show that the swap lasts beyond this menu.
    openMenu();
    EXPECT_TRUE(layer->getMoreItem()->isVisible());
}

TEST_F(MainMenuTest, ShareSendsTheClassicBestAndRankSignsInWithoutGameServices) {
    // SetHighScore writes to the game manager's current mode, so the mode is set before each
    // score.
    game().setGameMode(MODE_CLASSIC);
    data().SetHighScore(900);
    game().setGameMode(MODE_ENDLESS);
    data().SetHighScore(5000);
    tapNode(find("share"));
    ASSERT_EQ(callsOf("shareGame"), 1);
    // The text carries 900, the classic best, although endless is the current mode and has the
    // higher score of 5000.
    EXPECT_EQ(calls("shareGame")[0].args, (std::vector<std::string>{"Plonkit!", MenuActions::shareText(900), ""}));
    tapNode(find("rank"));
    // The rank button asks for the sign-in state first. As nobody is signed in, it starts the
    // sign-in instead of opening the leaderboards.
    EXPECT_EQ(callsOf("isSignedIn"), 1);
    EXPECT_EQ(callsOf("signIn"), 1);
    EXPECT_EQ(callsOf("showLeaderboards"), 0);
    EXPECT_EQ(analytics(), (std::vector<std::string>{"smainmenu_button_share", "smainmenu_button_rank"}));
}

} // namespace
