// The popup base: what a shown popup does to the touches below it, its close types, the opening
// and its hook, and a second Show while it is open.

#include "game/Menus/MenuFixture.h"

#include "Menus/BasePopup.h"
#include "Menus/MenuWidgets.h"
#include "Persistence/UserData.h"

#include <pk/audio/AudioEngine.h>

#include <pk/events/EventDispatcher.h>
#include <pk/scene/Scene.h>
#include <pk/sched/Director.h>

namespace {

// Puts a box picture into the popup's content and records calls to the two overridden methods, so
// the tests can tell whether the base went through the subclass.
class CountingPopup : public BasePopup {
public:
    static CountingPopup* create() { return pk::createObject<CountingPopup>(); }
    bool init() override {
        if (!BasePopup::init()) return false;
        const pk::Size win = pk::Director::getInstance()->getWinSize();
        getContent()->setPosition(pk::Vec2(win.width / 2, win.height / 2));
        addPicture(getContent(), {"box_popup.png", {0, 0}, 1, -1});
        return true;
    }
    void todoAfterShow() override {
        ++afterShows;
        // The scale is kept at the moment of the hook, because a later reading could not show
        // whether the opening had finished when it ran.
        scaleAtAfterShow = getContent()->getScale();
    }
    void Hide() override {
        ++hides;
        BasePopup::Hide();
    }
    int afterShows = 0;
    int hides = 0;
    float scaleAtAfterShow = -1;
};

/// The screen below the popup: counts every touch that reaches it.
class TouchCounter : public pk::Layer {
public:
    static TouchCounter* create() { return pk::createObject<TouchCounter>(); }
    void onEnter() override {
        pk::Layer::onEnter();
        listener_ = pk::TouchListener::create();
        listener_->onTouchBegan = [this](pk::Touch*) {
            ++touches;
            return true;
        };
        // The layer sits at z order 0 and the popup at 10 in the same scene, so by scene graph
        // priority the popup is offered a touch first.
        pk::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
    }
    int touches = 0;

private:
    pk::RefPtr<pk::TouchListener> listener_;
};

class BasePopupTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        pk::Scene* scene = pk::Scene::create();
        below = TouchCounter::create();
        scene->addChild(below, 0);
        popup = CountingPopup::create();
        scene->addChild(popup, 10);
        pk::Director::getInstance()->runWithScene(scene);
        frames(1);
    }

    /// A grid over the whole window, the popup's box included.
    void tapEverywhere() {
        const pk::Size w = win();
        // Steps of a seventh and a ninth starting at 5 give 7 columns and 9 rows, 63 taps in all;
        // an eighth column would fall at width + 5.
        for (float x = 5; x < w.width; x += w.width / 7)
            for (float y = 5; y < w.height; y += w.height / 9) tap(pk::Vec2(x, y));
    }

    TouchCounter* below = nullptr;
    CountingPopup* popup = nullptr;
};

TEST_F(BasePopupTest, StartsHiddenAndLetsTouchesThrough) {
    EXPECT_FALSE(popup->isVisible());
    EXPECT_FALSE(popup->isShown());
    EXPECT_EQ(popup->getPopCloseType(), CLOSE_BY_OUTSIDE_TOUCH);
    tap(pk::Vec2(100, 100));
    EXPECT_EQ(below->touches, 1);
}

TEST_F(BasePopupTest, AShownPopupSwallowsEveryTouchUntilItIsHidden) {
    for (ePopupCloseType type : {CLOSE_BY_OUTSIDE_TOUCH, CLOSE_BY_BUTTONS_ONLY}) {
        SCOPED_TRACE(type);
        popup->setPopCloseType(type);
        below->touches = 0;
        popup->Show();
        EXPECT_TRUE(popup->isVisible() && popup->getDimLayer()->isVisible() && popup->getContent()->isVisible());
        // Longer than the half second of the opening, so the taps meet a popup at full size.
        frames(40);
        if (type == CLOSE_BY_BUTTONS_ONLY) {
            tapEverywhere();
            EXPECT_TRUE(popup->isShown()) << "outside taps are swallowed and change nothing";
            EXPECT_EQ(popup->hides, 0);
        } else {
            // This relies on the box added in init being the content's first child.
            tapNode(popup->getContent()->getChildren().at(0));
            EXPECT_TRUE(popup->isShown()) << "a tap on the box keeps it open";
            tap(pk::Vec2(3, 3));
            EXPECT_FALSE(popup->isShown()) << "a tap outside hides it through the subclass's Hide";
            EXPECT_EQ(popup->hides, 1);
        }
        EXPECT_EQ(below->touches, 0);
        // After the outside tap this is a second Hide on a closed popup; in the other case it is
        // the first. It also raises hides, which is why the counter is cleared next.
        popup->Hide();
        popup->hides = 0;
        EXPECT_FALSE(popup->isVisible() || popup->getDimLayer()->isVisible() || popup->getContent()->isVisible());
        tap(pk::Vec2(3, 3));
        EXPECT_EQ(below->touches, 1) << "after Hide touches reach the screen again";
    }
}

TEST_F(BasePopupTest, TodoAfterShowRunsOncePerShowHalfASecondLaterAtFullScale) {
    for (int show = 1; show <= 3; ++show) {
        popup->Show();
        EXPECT_EQ(popup->getContent()->getScale(), 0);
        // The hook is due at half a second, about frame 30: after 29 frames it must not have run,
        // after 31 it must, and 60 more must bring no repeat.
        frames(29);
        EXPECT_EQ(popup->afterShows, show - 1);
        EXPECT_GT(popup->getContent()->getScale(), 0.9f) << "exponential ease-out: nearly there early";
        frames(2);
        EXPECT_EQ(popup->afterShows, show);
        EXPECT_FLOAT_EQ(popup->scaleAtAfterShow, 1);
        frames(60);
        EXPECT_EQ(popup->afterShows, show);
        popup->Hide();
    }
}

TEST_F(BasePopupTest, ASecondShowWhileOpenIsIgnored) {
    pk::AudioEngine::clearRecordedCalls();
    popup->Show();
    frames(10);
    popup->Show();
    frames(10);
    popup->Show();
    // By the end of this wait sixty frames have passed since the first Show and forty since the
    // third, so a hook started by any of the three would have run.
    frames(40);
    EXPECT_EQ(popup->afterShows, 1);
    EXPECT_EQ(timesPlayed(BasePopup::POPUP_SOUND), 1);
    EXPECT_FLOAT_EQ(popup->getContent()->getScale(), 1) << "the opening was not restarted";
    popup->Hide();
    tap(pk::Vec2(3, 3));
    // One Hide has to be enough; a listener added by an ignored Show would still swallow this tap.
    EXPECT_EQ(below->touches, 1) << "no earlier listener is left behind";
}

TEST_F(BasePopupTest, HidingDuringTheOpeningCancelsItsHook) {
    popup->Show();
    frames(10);
    popup->Hide();
    popup->Show();
    // The first Show's hook would fall about 20 frames into this wait and the second's about 30,
    // so both would be counted if Hide had not cancelled the earlier one.
    frames(45);
    EXPECT_EQ(popup->afterShows, 1) << "only the second show's hook";
    popup->Show();
    frames(5);
    popup->Hide();
    frames(60);
    EXPECT_EQ(popup->afterShows, 1);
}

TEST_F(BasePopupTest, ThePopupSoundIsSilentWhenSoundIsOff) {
    UserData::getInstance()->setSoundOn(false);
    pk::AudioEngine::clearRecordedCalls();
    popup->Show();
    EXPECT_EQ(timesPlayed(BasePopup::POPUP_SOUND), 0);
}

} // namespace
