#pragma once
// Compares the design resolution with the window the engine gives and yields the scale ratio
// that shrinks the board and boxes on screens taller than the design.

#include <pk/base/Types.h>

class ResolutionManager {
public:
    /// Created on first use, never destroyed.
    static ResolutionManager* getInstance();

    /// Stores the design size, reads the window size from the director and recomputes the ratios.
    void setStandarResolution(const pk::Size& standard);

    float getStandardScreenRatio() const { return standardRatio_; }
    float getCurrentScreenRatio() const { return currentRatio_; }
    /// Below 1 only when the window is narrower than the design's aspect; otherwise exactly 1.
    float getScaleRatio() const { return scaleRatio_; }
    /// The cell size rounded up to whole units, as a fraction of the 36-unit design cell.
    float getScaleCellRatio() const;
    /// The board cell, rounded up to whole units.
    float getCellSize() const;
    const pk::Size& getWinSize() const { return winSize_; }
    const pk::Size& getStandardSize() const { return standardSize_; }

private:
    ResolutionManager() = default;
    pk::Size standardSize_;
    pk::Size winSize_;
    float standardRatio_ = 0;
    float currentRatio_ = 0;
    float scaleRatio_ = 1;
};
