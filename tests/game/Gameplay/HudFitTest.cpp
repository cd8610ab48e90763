// The head-up display's texts stay inside the screen and their boxes on the screens of phones
// held upright: a 390 × 844 phone (a window 525 wide), a 531 × 944 one (639 wide) and the design's.

#include "game/Gameplay/GameplayFixture.h"

#include "Core/GameTables.h"
#include "Gameplay/LayerHud.h"

#include <pk/render/SpriteFrame.h>
#include <pk/scene/Label.h>
#include <pk/scene/Sprite.h>
#include <pk/sched/Director.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

struct Box {
    float left, bottom, right, top;
};

Box worldBox(const pk::Node& node) {
    const pk::Size size = node.getContentSize();
    const pk::Vec2 a = node.convertToWorldSpace(pk::Vec2(0, 0));
    const pk::Vec2 b = node.convertToWorldSpace(pk::Vec2(size.width, size.height));
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

pk::Label* hudLabel(const char* name) {
    return dynamic_cast<pk::Label*>(LayerHud::getInstance()->getChildByName(name));
}

// The box picture's border is 4 of its pixels wide.
constexpr float BOX_BORDER = 4;

class HudFitTest : public GameplayFixture, public ::testing::WithParamInterface<float> {
protected:
    /// The inside of the box in the column of `point`, the one nearest it (the numbers sit high in
    /// their boxes, by the title).
    Box boxBy(const pk::Vec2& point) {
        const Box* nearest = nullptr;
        std::vector<Box> insides;
        for (pk::Node* child : layer_->getChildren()) {
            for (pk::Sprite* box : spritesOf(child, "box_holder.png")) {
                const Box outer = worldBox(*box);
                const float border = BOX_BORDER * box->getScaleX();
                if (point.x > outer.left && point.x < outer.right)
                    insides.push_back(
                        {outer.left + border, outer.bottom + border, outer.right - border, outer.top - border});
            }
        }
        const auto distance = [&point](const Box& b) { return std::abs((b.bottom + b.top) / 2 - point.y); };
        for (const Box& inside : insides)
            if (!nearest || distance(inside) < distance(*nearest)) nearest = &inside;
        if (!nearest) {
            ADD_FAILURE() << "no box in the column of (" << point.x << ", " << point.y << ")";
            return {};
        }
        return *nearest;
    }
};

TEST_P(HudFitTest, EveryModeNameStaysOnTheScreen) {
    useWindowWidth(GetParam());
    for (eGameMode mode : {MODE_CLASSIC, MODE_CHALLENGE, MODE_ENDLESS, MODE_TIME}) {
        build<PlainLayer>(mode);
        const pk::Label* name = hudLabel("lbMode");
        ASSERT_NE(name, nullptr);
        SCOPED_TRACE(name->getString());
        ASSERT_FALSE(name->getString().empty());
        const Box shown = worldBox(*name);
        const float width = pk::Director::getInstance()->getWinSize().width;
        EXPECT_GE(shown.left, 0);
        EXPECT_LE(shown.right, width) << "cut at the right edge";
        EXPECT_LE(name->getScale(), 0.52f) << "never larger than the art's size";
    }
}

TEST_P(HudFitTest, TheNumbersStayInsideTheirBoxes) {
    useWindowWidth(GetParam());
    build<PlainLayer>(MODE_TIME);
    // The widest texts each can show: two digits of time a side, two-digit counters.
    const struct {
        const char* name;
        const char* text;
        const char* box;
    } cases[] = {
        {"lbTimeM", "00", "lbTimeSep"}, {"lbTimeS", "59", "lbTimeSep"}, {"lbTimeSep", ":", "lbTimeSep"},
        {"lbLevel", "88", "lbLevel"},   {"lbCombo", "88", "lbCombo"},   {"lbGoal", "88", "lbGoal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pk::Label* label = hudLabel(c.name);
        ASSERT_NE(label, nullptr);
        label->setString(c.text);
        const Box inside = boxBy(hudLabel(c.box)->getPosition());
        const Box shown = worldBox(*label);
        EXPECT_GT(shown.left, inside.left) << "touches or crosses the box's left side";
        EXPECT_LT(shown.right, inside.right) << "touches or crosses the box's right side";
    }
}

INSTANTIATE_TEST_SUITE_P(PhonesHeldUpright, HudFitTest, ::testing::Values(525.0f, 639.0f, 640.0f),
                         [](const ::testing::TestParamInfo<float>& screen) {
                             return std::to_string(int(screen.param)) + "Wide";
                         });

} // namespace
