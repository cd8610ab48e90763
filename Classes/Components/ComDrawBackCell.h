#pragma once
// Draws the empty cells of the board under its owner node, one background sprite per grid cell.

#include <pk/scene/Component.h>

class ComDrawBackCell : public pk::Component {
public:
    static ComDrawBackCell* create();
    ComDrawBackCell();
    bool init() override { return true; }
    void onEnter() override;

private:
    bool drawn_ = false;
};
