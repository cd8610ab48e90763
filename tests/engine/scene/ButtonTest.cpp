// Push buttons: press and click, touches that miss or are disabled, scaled hit areas, and a
// click that removes the button.

#include "engine/scene/WidgetStage.h"

#include <pk/backend/AutoreleasePool.h>
#include <pk/scene/Button.h>

#include <string>
#include <vector>

namespace {

using namespace pk;

// The button sits at (300, 500): x 250…350, y 480…520.
constexpr Vec2 IN{300, 500}, IN2{340, 515}, OUT{300, 600};

// Puts one 100 × 40 button on the stage and notes the sender's name at each click. The scene owns
// the button; the member is a plain pointer that a test must clear itself once the button may have
// been freed. Tests read belowTouches to see whether a touch got past the button.
class Buttons : public pktest::WidgetStage {
protected:
    void SetUp() override {
        WidgetStage::SetUp();
        button = Button::create("btn.png", "btn_click.png");
        button->setName("resume");
        button->setPosition(IN);
        button->addClickEventListener([this](Node* sender) { clicks.push_back(sender->getName()); });
        scene->addChild(button, 2);
    }
    void TearDown() override {
        // Cleared before the stage goes down, so no pointer to a freed button remains.
        button = nullptr;
        WidgetStage::TearDown();
    }
    // Relies on the order of children: normal picture first, pressed picture second. It holds only
    // for a button created with both pictures.
    Node* normalPicture() const { return button->getChildren()[0]; }
    Node* pressedPicture() const { return button->getChildren()[1]; }

    Button* button = nullptr;
    std::vector<std::string> clicks;
};

TEST_F(Buttons, PressedWhileTheFingerIsOnItAndClickedWhenItLifts) {
    EXPECT_EQ(button->getContentSize(), Size(100, 40));
    input().touchBegan(1, IN);
    EXPECT_TRUE(button->isPressed());
    EXPECT_TRUE(pressedPicture()->isVisible());
    EXPECT_FALSE(normalPicture()->isVisible());
    EXPECT_TRUE(clicks.empty());
    // Lifted at a different point than it was pressed; being still inside the button is enough for
    // a click.
    input().touchEnded(1, IN2);
    EXPECT_EQ(clicks, (std::vector<std::string>{"resume"}));
    EXPECT_FALSE(button->isPressed());
    EXPECT_TRUE(normalPicture()->isVisible());
    EXPECT_FALSE(pressedPicture()->isVisible());
}

TEST_F(Buttons, TouchPaths) {
    struct Case {
        const char* name;
        std::vector<Vec2> path;
        size_t clicks;
        int below;
    };
    // The first point begins the touch, the last one lifts it, and those between are moves. (250,
    // 480) is the button's exact corner, 300 − 50 and 500 − 20, so the bounds are inclusive. A
    // touch begun outside belongs to whatever lies below, and sliding onto the button later
    // neither presses nor clicks it.
    const Case cases[] = {
        {"tap", {IN, IN}, 1, 0},
        {"tap on the edge", {Vec2(250, 480), Vec2(250, 480)}, 1, 0},
        {"lifted outside", {IN, OUT}, 0, 0},
        {"slid off and lifted outside", {IN, OUT, OUT}, 0, 0},
        {"slid off and back", {IN, OUT, IN2, IN2}, 1, 0},
        {"begun outside", {OUT, IN, IN}, 0, 1},
    };
    for (const Case& c : cases) {
        clicks.clear();
        belowTouches = 0;
        touch(c.path);
        EXPECT_EQ(clicks.size(), c.clicks) << c.name;
        EXPECT_EQ(belowTouches, c.below) << c.name;
        EXPECT_FALSE(button->isPressed()) << c.name;
    }
}

TEST_F(Buttons, SlidingOffShowsTheNormalPictureAgain) {
    input().touchBegan(1, IN);
    input().touchMoved(1, OUT);
    EXPECT_FALSE(button->isPressed());
    EXPECT_TRUE(normalPicture()->isVisible());
    input().touchMoved(1, IN);
    EXPECT_TRUE(button->isPressed());
    // Cancelled while on the button and pressed, which is the case where a cancel mistaken for a
    // lift would click.
    input().touchCancelled(1, IN);
    EXPECT_FALSE(button->isPressed());
    EXPECT_TRUE(clicks.empty());
}

TEST_F(Buttons, WithTouchDisabledTouchesGoThrough) {
    button->setTouchEnabled(false);
    touch({IN, IN});
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(belowTouches, 1);
    button->setTouchEnabled(true);
    touch({IN, IN});
    EXPECT_EQ(clicks.size(), 1u);
}

// The button had already taken the touch, so the enabled state has to be looked at again when the
// finger lifts.
TEST_F(Buttons, DisabledDuringAPressItDoesNotClick) {
    input().touchBegan(1, IN);
    button->setTouchEnabled(false);
    input().touchEnded(1, IN);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(Buttons, AScaledOrHiddenButtonIsHitWhereItIsDrawn) {
    // Half the width is now 50 × 0.66 = 33. So x 340, inside the unscaled button, misses, and x
    // 330 hits.
    button->setScale(0.66f); // x 267…333
    touch({Vec2(340, 500), Vec2(340, 500)});
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(belowTouches, 1);
    touch({Vec2(330, 500), Vec2(330, 500)});
    EXPECT_EQ(clicks.size(), 1u);
    button->setVisible(false);
    touch({IN, IN});
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_EQ(belowTouches, 2);
}

TEST_F(Buttons, WithoutAPressedPictureTheNormalOneStays) {
    auto* plain = Button::create("on.png");
    plain->setPosition(100, 100);
    scene->addChild(plain, 3);
    // One child, so there is nothing to swap in; the button counts as pressed while its single
    // picture stays visible.
    ASSERT_EQ(plain->getChildrenCount(), 1u);
    input().touchBegan(1, Vec2(100, 100));
    EXPECT_TRUE(plain->isPressed());
    EXPECT_TRUE(plain->getChildren()[0]->isVisible());
    input().touchEnded(1, Vec2(100, 100));
}

TEST_F(Buttons, AClickMayRemoveTheButton) {
    // Takes the place of the listener from SetUp: if both ran, the tap would record two clicks
    // instead of one.
    button->addClickEventListener([this](Node* sender) {
        clicks.push_back(sender->getName());
        sender->removeFromParent();
    });
    touch({IN, IN});
    // Forgotten before the drain, which may free the button now that it has no parent.
    button = nullptr;
    AutoreleasePool::instance().drain();
    EXPECT_EQ(clicks.size(), 1u);
    touch({IN, IN});
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_EQ(belowTouches, 1);
}

TEST_F(Buttons, MovedToAnotherParentItStillTakesTouches) {
    // Holds the button while it has no parent; without it the removal could free the button before
    // it is added to the layer.
    RefPtr<Button> keep(button);
    button->removeFromParent();
    touch({IN, IN});
    EXPECT_TRUE(clicks.empty());
    auto* layer = Layer::create();
    scene->addChild(layer, 5);
    layer->addChild(button);
    touch({IN, IN});
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(Buttons, MissingPicturesGiveAnEmptyButtonNotACrash) {
    auto* broken = Button::create("no_such.png", "nor_this.png");
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->getChildrenCount(), 0u);
    scene->addChild(broken);
    // The button without pictures must not swallow touches meant for what lies below.
    touch({OUT, OUT});
    EXPECT_EQ(belowTouches, 1);
}

} // namespace
