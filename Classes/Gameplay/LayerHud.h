#pragma once
// The play screen's head-up display; for now only what the counter calls. The rest of the display
// (top bar, labels, per-frame refresh) arrives with the play screen.

#include <pk/scene/Scene.h>

class LayerHud : public pk::Layer {
public:
    /// Created on first use and kept for the whole process; never null.
    static LayerHud* getInstance();

    /// Any value but 0 is one soft-drop row and scores exactly one point.
    void setSoftLabelValue(int value);

private:
    static LayerHud* instance_;
};
