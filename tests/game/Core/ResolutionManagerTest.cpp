/*
 * Checks how the window width turns into a scale for the board's cells. The director's frame and
 * design sizes are set first, because the manager works out its ratios from the resulting window
 * when it is given the standard size.
 */
#include "Core/ResolutionManager.h"

#include <pk/sched/Director.h>

#include <gtest/gtest.h>

TEST(ResolutionManager, ScaleRatioFollowsTheWindowWidth) {
    struct Case {
        pk::Size frame;
        float windowWidth;
        float scaleRatio;
        float cell;     // 36 × the scale ratio
        float cellSize; // rounded up
    };
    // Fixed height gives the width: 1080 × 1136 / 1920 = 639. Then 639 / 640 = 0.9984375, and 36
    // times that is 35.94375, rounded up to 36. The tablet's 852 is wider than 640, but the scale
    // stops at 1.
    const Case cases[] = {
        {{1080, 1920}, 639, 0.9984375f, 35.94375f, 36}, // 9:16
        {{525, 1136}, 525, 0.8203125f, 29.53125f, 30},
        {{1536, 2048}, 852, 1.0f, 36, 36}, // 3:4 tablet
        {{640, 1136}, 640, 1.0f, 36, 36},
    };
    pk::Director* director = pk::Director::getInstance();
    for (const auto& c : cases) {
        director->setFrameSize(c.frame);
        director->setDesignResolutionSize(640, 1136, pk::ResolutionPolicy::FixedHeight);
        ResolutionManager* resolution = ResolutionManager::getInstance();
        resolution->setStandarResolution(pk::Size(640, 1136));
        SCOPED_TRACE(c.windowWidth);
        EXPECT_EQ(resolution->getWinSize(), pk::Size(c.windowWidth, 1136));
        EXPECT_FLOAT_EQ(resolution->getStandardScreenRatio(), 1.775f);
        EXPECT_FLOAT_EQ(resolution->getCurrentScreenRatio(), 1136 / c.windowWidth);
        EXPECT_FLOAT_EQ(resolution->getScaleRatio(), c.scaleRatio);
        EXPECT_FLOAT_EQ(36 * resolution->getScaleRatio(), c.cell);
        EXPECT_EQ(resolution->getCellSize(), c.cellSize);
        EXPECT_FLOAT_EQ(resolution->getScaleCellRatio(), c.cellSize / 36);
    }
}

// A zero size offers nothing to divide by, so the scale must stay at 1.
TEST(ResolutionManager, AnEmptyStandardSizeLeavesTheScaleAtOne) {
    pk::Director::getInstance()->setFrameSize(pk::Size(1080, 1920));
    pk::Director::getInstance()->setDesignResolutionSize(640, 1136, pk::ResolutionPolicy::FixedHeight);
    ResolutionManager::getInstance()->setStandarResolution(pk::Size(0, 0));
    EXPECT_EQ(ResolutionManager::getInstance()->getScaleRatio(), 1.0f);
}
