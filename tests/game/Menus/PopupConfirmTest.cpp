// The continue-or-new-game question on the main menu: what each answer keeps or erases, the
// interstitials they request, and the message laid out in the box.

#include "game/Menus/MenuFixture.h"

#include "Core/GameManager.h"
#include "Core/Notifications.h"
#include "Gameplay/SceneGameplay.h"
#include "Menus/PopupConfirm.h"
#include "Menus/SceneMainMenu.h"
#include "Persistence/UserData.h"

#include <pk/events/NotificationCenter.h>
#include <pk/scene/Button.h>
#include <pk/scene/Label.h>
#include <pk/scene/Sprite.h>
#include <pk/sched/Director.h>

#include <cstdlib>

namespace {

// Puts the main menu's question on screen and answers it by tapping buttons, then looks at the
// saves, the running scene and the recorded service calls. Each test begins with askAbout, which
// writes a save for four modes, opens the menu, picks the mode and posts the notification that
// shows the popup. The game manager and user data are singletons shared by the tests, so askAbout
// sets them up anew on each call.
GameManager& game() { return *GameManager::getInstance(); }
UserData& data() { return *UserData::getInstance(); }
pk::Scene* running() { return pk::Director::getInstance()->getRunningScene(); }

class PopupConfirmTest : public MenuFixture {
protected:
    /// Every mode has a game in progress; the menu asks about `mode`.
    void askAbout(eGameMode mode) {
        // Order matters: the saves are taken from the live game, so the manager is initialised
        // again after the last of them, and the mode asked about is set before the notification is
        // posted.
        pk::Director::getInstance()->reset();
        for (eGameMode m : {MODE_CLASSIC, MODE_CHALLENGE, MODE_ENDLESS, MODE_TIME}) {
            game().setGameMode(m);
            game().setStarted(true);
            // Gives each mode its own score, so a restored game shows which save it came from.
            game().setScore(100 + m);
            data().saveMode(m);
        }
        game().init();
        switchTo(SceneIds::MAIN_MENU);
        menu = dynamic_cast<SceneMainMenu*>(running());
        ASSERT_NE(menu, nullptr);
        game().setGameMode(mode);
        pk::NotificationCenter::getInstance()->postNotification(notify::SHOW_CONFIRM);
        frames(40);
        ASSERT_TRUE(menu->getConfirm()->isShown());
        // Cleared last, so the counts in the tests cover the answer and not the opening of the
        // menu.
        ServiceCalls::clear();
    }

    // Borrowed from the running scene and replaced by each askAbout; it must not be used once that
    // scene has gone.
    SceneMainMenu* menu = nullptr;
};

TEST_F(PopupConfirmTest, NewErasesOnlyTheChosenModesGameAndStartsAFreshOne) {
    askAbout(MODE_ENDLESS);
    tapNode(find("new"));
    // Checked straight after the tap, before the new scene has had its frames and could write a
    // save of its own.
    EXPECT_FALSE(data().getSaveFile(MODE_ENDLESS).canContinue);
    for (eGameMode other : {MODE_CLASSIC, MODE_CHALLENGE, MODE_TIME})
        EXPECT_TRUE(data().getSaveFile(other).canContinue);
    frames(40);
    ASSERT_NE(dynamic_cast<SceneGameplay*>(running()), nullptr);
    EXPECT_EQ(game().getScore(), 0);
    // Loads the data again, so the checks below read what was stored rather than what was still in
    // memory.
    data().init();
    EXPECT_FALSE(data().getSaveFile(MODE_ENDLESS).canContinue) << "erased on disk as well";
    EXPECT_TRUE(data().getSaveFile(MODE_CLASSIC).canContinue);
}

TEST_F(PopupConfirmTest, ContinueRestoresTheSavedGame) {
    askAbout(MODE_CLASSIC);
    tapNode(find("continue"));
    frames(40);
    ASSERT_NE(dynamic_cast<SceneGameplay*>(running()), nullptr);
    // The 100 comes from askAbout, which saves 100 plus the mode's value, and classic's value is
    // 0.
    EXPECT_EQ(game().getScore(), 100);
    EXPECT_EQ(game().getGameMode(), MODE_CLASSIC);
}

TEST_F(PopupConfirmTest, CloseAlwaysRequestsAnInterstitialAndTheStartingAnswersByRandsParity) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        askAbout(MODE_CLASSIC);
        tapNode(find("close"));
        EXPECT_FALSE(menu->getConfirm()->isVisible());
        EXPECT_EQ(callsOf("showFullAds"), 1);
        EXPECT_EQ(running(), menu);
    }
    int shown = 0;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        // Odd seeds continue and even seeds start anew, so the twelve rounds give six of each
        // answer.
        const char* answer = seed % 2 ? "continue" : "new";
        SCOPED_TRACE(std::string(answer) + " seed " + std::to_string(seed));
        askAbout(MODE_CLASSIC);
        // Peeks at the first number this seed yields, then seeds again so the popup draws that
        // same number. This holds as long as nothing else calls rand between the second srand and
        // the popup's own draw.
        std::srand(seed);
        const bool even = std::rand() % 2 == 0;
        std::srand(seed);
        tapNode(find(answer));
        EXPECT_EQ(callsOf("showFullAds"), even ? 1 : 0);
        shown += even;
    }
    // Both parities must have come up; otherwise the loop would have tested one outcome alone.
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 12);
}

TEST_F(PopupConfirmTest, OutsideTapsDoNothingAndTheMessageWrapsCentredInTheBox) {
    askAbout(MODE_CLASSIC);
    EXPECT_EQ(menu->getConfirm()->getPopCloseType(), CLOSE_BY_BUTTONS_ONLY);
    tap(pk::Vec2(4, 4));
    tap(pk::Vec2(win().width - 4, win().height - 4));
    EXPECT_TRUE(menu->getConfirm()->isShown());
    EXPECT_EQ(running(), menu);

    pk::Node* content = menu->getConfirm()->getContent();
    EXPECT_EQ(content->getPosition(), pk::Vec2(win().width / 2, win().height / 2));
    // Takes the first label and the first sprite among the children; later ones are ignored.
    pk::Label* message = nullptr;
    pk::Sprite* box = nullptr;
    for (pk::Node* child : content->getChildren()) {
        if (!message) message = dynamic_cast<pk::Label*>(child);
        if (!box) box = dynamic_cast<pk::Sprite*>(child);
    }
    ASSERT_TRUE(message && box);
    auto* continueButton = dynamic_cast<pk::Button*>(find("continue"));
    ASSERT_NE(continueButton, nullptr);
    EXPECT_EQ(message->getString(), PopupConfirm::MESSAGE);
    EXPECT_FLOAT_EQ(message->getMaxLineWidth(), continueButton->getContentSize().width + 180);
    EXPECT_EQ(message->getHorizontalAlignment(), pk::TextHAlignment::Center);
    EXPECT_FLOAT_EQ(message->getLineSpacing(), 10);
    EXPECT_EQ(message->getPosition(), pk::Vec2(0, 170));
    // Both boxes are in the coordinates of the content node, their shared parent, so their edges
    // compare directly.
    const pk::Rect text = message->getBoundingBox();
    const pk::Rect inside = box->getBoundingBox();
    EXPECT_GT(text.size.height, 2 * message->getScale() * 20) << "several lines";
    EXPECT_GE(text.getMinX(), inside.getMinX());
    EXPECT_LE(text.getMaxX(), inside.getMaxX());
    EXPECT_NEAR(text.getMidX(), 0, 1e-3);

    // Positions count from the middle of the box. With a box 400 high, for example, "continue"
    // sits at 185 - 200 = -15 and "new" 85 below it at -100. The cross lies 38 in from the top and
    // right edges.
    const pk::Size b = box->getContentSize();
    EXPECT_EQ(continueButton->getPosition(), pk::Vec2(0, 185 - b.height / 2));
    EXPECT_EQ(find("new")->getPosition(), pk::Vec2(0, 100 - b.height / 2));
    EXPECT_EQ(find("close")->getPosition(), pk::Vec2(b.width / 2 - 38, b.height / 2 - 38));
}

} // namespace
