/*
 * Checks that the background component gives its owner one child for each of the 10 by 22 grid
 * cells, once, however often the owner enters the scene.
 */
#include "game/Components/BoardFixture.h"

#include "Components/ComBoardManager.h"
#include "Components/ComDrawBackCell.h"

#include <pk/scene/Sprite.h>

namespace {

using DrawBackCell = BoardFixture;

TEST_F(DrawBackCell, OneBackgroundCellPerGridCellInTheOwnersSpace) {
    pk::Node* background = pk::Node::create();
    background->setPosition(100, 50);
    background->addComponent(ComDrawBackCell::create());
    layer_->addChild(background);
    ASSERT_EQ(background->getChildrenCount(), 220u);
    pk::Node* first = background->getChildren().front();
    // The first cell lies at (158, 190) in the layer; less the owner's own offset of (100, 50),
    // the child must stand at (58, 140).
    EXPECT_EQ(first->getPosition(), pk::Vec2(158 - 100, 190 - 50));
    EXPECT_FLOAT_EQ(first->getScale(), 0.825f);
    EXPECT_EQ(background->getChildren().back()->getPosition(), pk::Vec2(482 - 100, 946 - 50));

    background->removeFromParent();
    layer_->addChild(background);
    EXPECT_EQ(background->getChildrenCount(), 220u) << "entering again adds no second set";
}

} // namespace
