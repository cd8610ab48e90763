// Menus: which touch an item takes, when it activates, toggles, alignment, cascading and
// call-backs that tear the menu down.

#include "engine/scene/WidgetStage.h"
#include "support/UnexpectedAssertions.h"

#include <pk/backend/AutoreleasePool.h>
#include <pk/files/FileUtils.h>
#include <pk/render/DrawList.h>
#include <pk/scene/Menu.h>
#include <pk/scene/Sprite.h>

#include <string>
#include <vector>

namespace {

using namespace pk;

// Menu at (200, 300); item "a" covers x 150…250, y 280…320 and "b" x 150…250, y 380…420.
constexpr Vec2 ON_A{200, 300}, ON_A2{240, 315}, ON_B{200, 400}, OFF{400, 600};

// Puts a menu with two 100 × 40 items on the stage: a at the menu's origin and b 100 above it. The
// scene owns the menu and the menu its items, so the three pointers are plain ones and go stale if
// a test has them freed. Activations are noted by the sender's name.
class Menus : public pktest::WidgetStage {
protected:
    void SetUp() override {
        WidgetStage::SetUp();
        // Reads the name at activation time, which is why the names can be set after the items are
        // created.
        auto record = [this](Node* sender) { activated.push_back(sender->getName()); };
        a = MenuItemImage::create("btn.png", "btn_click.png", record);
        b = MenuItemImage::create("btn.png", "btn_click.png", record);
        a->setName("a");
        b->setName("b");
        b->setPosition(0, 100);
        menu = Menu::create({a, b});
        menu->setPosition(200, 300);
        scene->addChild(menu, 1);
    }
    void TearDown() override {
        // Cleared before the stage is torn down, since that is what may free the menu and its
        // items.
        a = b = nullptr;
        menu = nullptr;
        WidgetStage::TearDown();
    }

    std::vector<std::string> activated;
    MenuItemImage* a = nullptr;
    MenuItemImage* b = nullptr;
    Menu* menu = nullptr;
};

TEST_F(Menus, ATouchOnAnItemIsTakenAndSwallowed) {
    input().touchBegan(1, ON_A);
    EXPECT_TRUE(a->isSelected());
    EXPECT_TRUE(a->getSelectedImage()->isVisible());
    EXPECT_FALSE(a->getNormalImage()->isVisible());
    // The item took the touch, so nothing reached what lies below the menu.
    EXPECT_EQ(belowTouches, 0);
    EXPECT_TRUE(activated.empty()) << "nothing happens before the finger lifts";
    input().touchEnded(1, ON_A2);
    EXPECT_EQ(activated, (std::vector<std::string>{"a"}));
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(a->getNormalImage()->isVisible());
    EXPECT_FALSE(a->getSelectedImage()->isVisible());
}

TEST_F(Menus, TouchPaths) {
    struct Case {
        const char* name;
        std::vector<Vec2> path;
        std::vector<std::string> activated;
        int below;
    };
    // As with buttons, the first point begins, the last lifts and the rest are moves. Moves carry
    // the selection from item to item, and lifting activates an item only if it is both selected
    // and under the finger. So sliding from a to b activates b, but lifting on b without a move
    // finds a still selected and activates nothing. A touch begun off the items is not the menu's,
    // even if it later crosses one. (250, 320) is a's exact corner.
    const Case cases[] = {
        {"tap on a", {ON_A, ON_A}, {"a"}, 0},
        {"tap on b", {ON_B, ON_B}, {"b"}, 0},
        {"tap on no item goes through", {OFF, OFF}, {}, 1},
        {"tap on an item's edge", {Vec2(250, 320), Vec2(250, 320)}, {"a"}, 0},
        {"off the item and lifted there", {ON_A, OFF, OFF}, {}, 0},
        {"off the item and back on", {ON_A, OFF, ON_A2, ON_A2}, {"a"}, 0},
        {"slid onto another item", {ON_A, ON_B, ON_B}, {"b"}, 0},
        {"lifted on another item without a move", {ON_A, ON_B}, {}, 0},
        {"begun off, slid onto an item", {OFF, ON_A, ON_A}, {}, 1},
    };
    for (const Case& c : cases) {
        activated.clear();
        belowTouches = 0;
        touch(c.path);
        EXPECT_EQ(activated, c.activated) << c.name;
        EXPECT_EQ(belowTouches, c.below) << c.name;
        EXPECT_FALSE(a->isSelected() || b->isSelected()) << c.name;
    }
}

TEST_F(Menus, MovingOffUnselectsAndBackOnReselects) {
    input().touchBegan(1, ON_A);
    input().touchMoved(1, OFF);
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(a->getNormalImage()->isVisible());
    input().touchMoved(1, ON_A2);
    EXPECT_TRUE(a->isSelected());
    input().touchCancelled(1, ON_A2);
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(activated.empty()) << "a cancelled touch activates nothing";
}

TEST_F(Menus, DisabledOrHiddenThingsTakeNoTouch) {
    struct Case {
        const char* name;
        std::function<void(bool)> set;
    };
    // Every switch is tried both ways: off, the touch has to go through to what lies below; back
    // on, the same tap must activate, so that no state from the refused touch lingers.
    const Case cases[] = {
        {"item disabled", [this](bool off) { a->setEnabled(!off); }},
        {"item hidden", [this](bool off) { a->setVisible(!off); }},
        {"menu disabled", [this](bool off) { menu->setEnabled(!off); }},
        {"menu hidden", [this](bool off) { menu->setVisible(!off); }},
    };
    for (const Case& c : cases) {
        activated.clear();
        belowTouches = 0;
        c.set(true);
        touch({ON_A, ON_A});
        EXPECT_TRUE(activated.empty()) << c.name;
        EXPECT_EQ(belowTouches, 1) << c.name;
        c.set(false);
        touch({ON_A, ON_A});
        EXPECT_EQ(activated.size(), 1u) << c.name << " switched back on";
    }
}

// The item was selected when the touch began, so being enabled must be checked again at the lift.
TEST_F(Menus, AnItemDisabledDuringTheTouchDoesNotActivate) {
    input().touchBegan(1, ON_A);
    a->setEnabled(false);
    input().touchEnded(1, ON_A);
    EXPECT_TRUE(activated.empty());
}

TEST_F(Menus, ATouchWhoseEndWasLostDoesNotBlockTheNextOne) {
    input().touchBegan(1, ON_A);
    dispatcher()->reset(); // the end of this touch never arrives, and the menu is re-entered
    // Leaving and entering the scene has to drop the remembered touch and selection. Otherwise a
    // would stay selected and the menu would go on waiting for a lift that never comes, refusing
    // the tap on b.
    menu->removeFromParent();
    scene->addChild(menu, 1);
    EXPECT_FALSE(a->isSelected());
    touch({ON_B, ON_B});
    EXPECT_EQ(activated, (std::vector<std::string>{"b"}));
}

TEST_F(Menus, AToggleFlipsBeforeItsCallBack) {
    std::vector<unsigned> seen;
    auto* toggle = MenuItemToggle::create(
        [&seen](Node* sender) { seen.push_back(static_cast<MenuItemToggle*>(sender)->getSelectedIndex()); },
        {MenuItemImage::create("on.png", "on_click.png", nullptr),
         MenuItemImage::create("off.png", "off.png", nullptr)});
    toggle->setPosition(0, -100); // world (200, 200)
    menu->addChild(toggle);
    EXPECT_EQ(toggle->getContentSize(), Size(50, 50));

    input().touchBegan(1, Vec2(200, 200));
    // Fetched before the lift, because afterwards getSelectedItem returns the other item. The
    // toggle keeps the hidden item, so the pointer can still be checked then.
    auto* on = static_cast<MenuItemImage*>(toggle->getSelectedItem());
    EXPECT_TRUE(on->getSelectedImage()->isVisible()) << "the shown item shows it is pressed";
    input().touchEnded(1, Vec2(200, 200));
    EXPECT_EQ(seen, (std::vector<unsigned>{1}));
    // The toggle takes over the size of the item it shows, here from 50 × 50 to 60 × 30, and with
    // it the area that can be touched.
    EXPECT_EQ(toggle->getContentSize(), Size(60, 30));
    EXPECT_FALSE(on->isVisible());
    EXPECT_TRUE(toggle->getSelectedItem()->isVisible());

    touch({Vec2(200, 200), Vec2(200, 200)});
    EXPECT_EQ(seen, (std::vector<unsigned>{1, 0})) << "wraps round to the first item";
    // Out of range for two items: the call is ignored and the index stays 0, neither clamped to
    // the last item nor wrapped round.
    toggle->setSelectedIndex(5);
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    toggle->setSelectedIndex(1);
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    EXPECT_EQ(seen.size(), 2u) << "setting the index by hand calls nothing back";
}

TEST_F(Menus, AlignmentCentresTheItemsOnTheMenusOrigin) {
    auto* c = MenuItemImage::create("off.png", "", nullptr);
    menu->addChild(c);
    // Alignment must work with the scaled size, so b counts as 50 × 20.
    b->setScale(0.5f);
    struct Case {
        const char* name;
        std::function<void()> align;
        std::vector<Vec2> expected;
    };
    // Heights 40, 20 (scaled), 30; widths 100, 50 (scaled), 60.
    const Case cases[] = {
        {"vertical, default padding", [this] { menu->alignItemsVertically(); }, {{0, 30}, {0, -5}, {0, -35}}},
        {"vertical, overlapping", [this] { menu->alignItemsVerticallyWithPadding(-35); }, {{0, -10}, {0, -5}, {0, 5}}},
        {"horizontal, default padding", [this] { menu->alignItemsHorizontally(); }, {{-60, 0}, {20, 0}, {80, 0}}},
        {"horizontal, no padding",
         [this] { menu->alignItemsHorizontallyWithPadding(0); },
         {{-55, 0}, {20, 0}, {75, 0}}},
    };
    // The cases run on the same three items without a reset, so each alignment has to set both
    // coordinates: going from a column to a row must bring y back to 0.
    for (const Case& k : cases) {
        k.align();
        const Node* items[] = {a, b, c};
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(items[i]->getPositionX(), k.expected[i].x, 1e-4) << k.name << " item " << i;
            EXPECT_NEAR(items[i]->getPositionY(), k.expected[i].y, 1e-4) << k.name << " item " << i;
        }
    }
}

TEST_F(Menus, AScaledItemIsHitWhereItIsDrawn) {
    // x 240 lies within the full-size item, whose edge is at 250, but beyond the scaled edge at
    // 225, so the first tap misses.
    a->setScale(0.5f); // x 175…225, y 290…310
    touch({Vec2(240, 300), Vec2(240, 300)});
    EXPECT_TRUE(activated.empty());
    touch({Vec2(220, 308), Vec2(220, 308)});
    EXPECT_EQ(activated, (std::vector<std::string>{"a"}));
}

TEST_F(Menus, ACallBackMayRemoveTheMenuOrTheItem) {
    int calls = 0;
    a->setCallback([&](Node* sender) {
        ++calls;
        // Removes the item while the menu is still handling its touch; the menu and b must be left
        // intact.
        sender->removeFromParent();
    });
    b->setCallback([&](Node*) {
        ++calls;
        // Goes one further and removes the menu whose touch handling is running, so the menu has
        // to stay alive until that call returns.
        menu->removeFromParent();
        menu = nullptr;
    });
    touch({ON_A, ON_A});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(b->getParent(), menu);
    touch({ON_B, ON_B});
    EXPECT_EQ(calls, 2);
    AutoreleasePool::instance().drain();
    // Just the stage's own child is left, so the menu has really gone from the scene.
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    touch({ON_B, ON_B});
    EXPECT_EQ(calls, 2);
    // The earlier taps were taken by the items; this one finds no menu and goes through.
    EXPECT_EQ(belowTouches, 1);
    // The drain may have freed both items, so nothing may use these pointers from here on.
    a = b = nullptr;
}

TEST_F(Menus, OpacityAndColourReachThePictures) {
    menu->setOpacity(128);
    menu->setColor(Color3B{255, 0, 0});
    a->setOpacity(128);
    b->setVisible(false);
    DrawList list;
    Director::getInstance()->buildDrawList(list);
    ASSERT_EQ(list.size(), 1u) << "the normal picture of a only";
    // Opacities multiply down the tree: 128 × 128 / 255 is about 64. The red comes from the menu,
    // as a has no colour of its own.
    EXPECT_EQ(list.quads()[0].color, (Color4B{255, 0, 0, 64}));
}

TEST_F(Menus, PicturesComeFromSpriteFramesOrElseFromImageFiles) {
    FileUtils::getInstance()->setResourceRoot(PK_FIXTURES_DIR "/engine");
    addFrame("sheets/fake_image.png", Size(10, 10)); // a frame of that name wins over the file
    auto* framed = MenuItemImage::create("sheets/fake_image.png", "", nullptr);
    auto* filed = MenuItemImage::create("sheets/fmt3_sheet.png", "btn_click.png", nullptr);
    // Put back before the first check that can end the test early, so a failure does not leave the
    // root set. The pictures are loaded by now and keep their sizes.
    FileUtils::getInstance()->setResourceRoot("");
    EXPECT_EQ(framed->getContentSize(), Size(10, 10));
    // An empty name means no selected picture, and the item is still usable.
    EXPECT_EQ(framed->getSelectedImage(), nullptr);
    ASSERT_NE(filed->getNormalImage(), nullptr);
    EXPECT_EQ(filed->getContentSize(), Size(64, 32)) << "the normal picture, an image file, gives the size";
    ASSERT_NE(filed->getSelectedImage(), nullptr);
    // Names are looked up one by one: this picture is a sprite frame although the normal one came
    // from an image file.
    EXPECT_EQ(filed->getSelectedImage()->getContentSize(), Size(100, 40));
}

TEST_F(Menus, MissingPicturesGiveAnEmptyItemNotACrash) {
    auto* item = MenuItemImage::create("no_such_picture.png", "nor_this.png", nullptr);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getNormalImage(), nullptr);
    EXPECT_EQ(item->getContentSize(), Size(0, 0));
    menu->addChild(item);
    // An item of size 0 in the menu must not make the menu take touches that hit nothing.
    touch({OFF, OFF});
    EXPECT_EQ(belowTouches, 1);
}

TEST_F(Menus, AToggleWithoutItemsIsAProgrammingError) {
    pktest::ExpectAssertions expected;
    EXPECT_EQ(MenuItemToggle::create(nullptr, {}), nullptr);
    // A list holding just a null item is refused like an empty one, with one assertion for each of
    // the two calls.
    EXPECT_EQ(MenuItemToggle::create(nullptr, {nullptr}), nullptr);
    EXPECT_EQ(expected.count(), 2);
}

TEST_F(Menus, AMenuRemovedAndAddedAgainStillTakesTouches) {
    // Keeps the menu and its items alive while it has no parent.
    RefPtr<Menu> keep(menu);
    menu->removeFromParent();
    // Out of the scene the menu must hear no touches; the second tap shows that it listens again
    // once added back.
    touch({ON_A, ON_A});
    EXPECT_TRUE(activated.empty());
    scene->addChild(menu, 1);
    touch({ON_A, ON_A});
    EXPECT_EQ(activated, (std::vector<std::string>{"a"}));
}

} // namespace
