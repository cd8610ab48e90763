#pragma once
// Scoring of landings; for now only what the piece calls. The rest of the component (combos,
// fever, mode events) arrives with the scoring work.

#include <pk/base/Types.h>
#include <pk/scene/Component.h>

class ComCounter : public pk::Component {
public:
    static ComCounter* create();
    ComCounter();
    bool init() override { return true; }

    /// A landing cleared `rows` rows (1 to 4).
    virtual void countUpLine(int rows);
    /// Scores the landed piece's hard drop, shown at `point`.
    virtual void countDropScore(const pk::Vec2& point);
    /// A landing cleared no row.
    virtual void emptyCount();

    void setIsSoftDrop(bool on) { softDrop_ = on; }
    bool getIsSoftDrop() const { return softDrop_; }
    void setSoftDistance(int rows) { softDistance_ = rows; }
    int getSoftDistance() const { return softDistance_; }
    void setIsHardDrop(bool on) { hardDrop_ = on; }
    bool getIsHardDrop() const { return hardDrop_; }
    void setDropDistance(int rows) { dropDistance_ = rows; }
    int getDropDistance() const { return dropDistance_; }

private:
    bool hardDrop_ = false;
    int dropDistance_ = 0;
    bool softDrop_ = false;
    int softDistance_ = 0;
};
