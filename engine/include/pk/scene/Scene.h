#pragma once
// Scenes (the root the director runs), layers (full-window containers) and colour layers
// (a full-window filled rectangle).

#include <pk/scene/Node.h>

namespace pk {

/// The root of what the director runs. Its content size is the window size.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

/// A full-window container; content size is the window size, anchor (0,0) at (0,0).
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
};

/// A layer filled with one colour at an opacity.
class LayerColor : public Layer {
public:
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    bool init(const Color4B& color, float width, float height);
    void draw(DrawList& list, const Transform& nodeToWorld, uint8_t opacity, Color3B color) override;
};

} // namespace pk
