/*
 * Provides the window-sized containers that a game's screens are built from, plus a layer filled
 * with one colour. Sizes are read from the Director when a node is initialised, so a later change
 * of window size doesn't reach existing nodes.
 */
#include <pk/render/DrawList.h>
#include <pk/scene/Scene.h>
#include <pk/sched/Director.h>

namespace pk {

Scene* Scene::create() { return createObject<Scene>(); }

bool Scene::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

Layer* Layer::create() { return createObject<Layer>(); }

bool Layer::init() {
    // Puts the layer's lower-left corner on its position, so a layer at (0, 0) lines up with its
    // parent's origin.
    setAnchorPoint(Vec2(0, 0));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

LayerColor* LayerColor::create(const Color4B& color) {
    const Size win = Director::getInstance()->getWinSize();
    return create(color, win.width, win.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return createObject<LayerColor>(color, width, height);
}

bool LayerColor::init() {
    const Size win = Director::getInstance()->getWinSize();
    // Without arguments the layer is fully transparent black and fills the window.
    return init(Color4B{0, 0, 0, 0}, win.width, win.height);
}

bool LayerColor::init(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    setColor(Color3B{color.r, color.g, color.b});
    setOpacity(color.a);
    // Has to follow Layer::init(), which sets the window size and would overwrite this one.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(DrawList& list, const Transform& nodeToWorld, uint8_t opacity, Color3B color) {
    const Size size = getContentSize();
    DrawQuad quad;
    quad.corners[0] = nodeToWorld.apply(Vec2(0, 0));
    quad.corners[1] = nodeToWorld.apply(Vec2(size.width, 0));
    quad.corners[2] = nodeToWorld.apply(Vec2(size.width, size.height));
    quad.corners[3] = nodeToWorld.apply(Vec2(0, size.height));
    // Takes the colour and opacity handed in for this draw, not the values stored by init().
    quad.color = Color4B{color.r, color.g, color.b, opacity};
    list.add(quad);
}

} // namespace pk
