/*
 * Derives one scale ratio from the window and a standard size, then sizes board cells from it;
 * setStandarResolution must run first.
 */
#include "Core/ResolutionManager.h"

#include <pk/sched/Director.h>

#include <cmath>

namespace {
constexpr float DESIGN_CELL = 36;
}

ResolutionManager* ResolutionManager::getInstance() {
    static auto* instance = new ResolutionManager();
    return instance;
}

// Only a window proportionally taller than the standard scales, by width; others keep 1. The
// window size is read once per call.
void ResolutionManager::setStandarResolution(const pk::Size& standard) {
    standardSize_ = standard;
    winSize_ = pk::Director::getInstance()->getWinSize();
    standardRatio_ = standard.width > 0 ? standard.height / standard.width : 0;
    currentRatio_ = winSize_.width > 0 ? winSize_.height / winSize_.width : 0;
    scaleRatio_ = standard.width > 0 && standardRatio_ < currentRatio_ ? winSize_.width / standard.width : 1.0f;
}

float ResolutionManager::getScaleCellRatio() const { return getCellSize() / DESIGN_CELL; }

// Rounded up to whole units: ratio 0.8 gives 28.8, so 29, and getScaleCellRatio then returns
// 29/36, not 0.8.
float ResolutionManager::getCellSize() const { return std::ceil(scaleRatio_ * DESIGN_CELL); }
