/*
 * Shows one sprite frame, or a part of a texture, as a single quad. The factories end in an init
 * function that sets the centre anchor and then passes the frame to setSpriteFrame(), which copies
 * the frame's rectangle, rotation and offset into the sprite. draw() works from those copies, so
 * setTextureRect() can change the visible part without touching the frame.
 */
#include <pk/scene/Sprite.h>

#include "render/QuadGeometry.h"

#include <pk/base/Log.h>
#include <pk/render/SpriteFrame.h>
#include <pk/render/Texture.h>

namespace pk {

Sprite* Sprite::create() { return createObject<Sprite>(); }

Sprite* Sprite::create(const std::string& imageFile) {
    return createInitialised<Sprite>([&](Sprite& s) { return s.initWithFile(imageFile); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) {
        log("Sprite: no sprite frame named \"%s\"", frameName.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return createInitialised<Sprite>([&](Sprite& s) { return s.initWithSpriteFrame(frame); });
}

// Out of line, where SpriteFrame is complete for the reference to let go of.
Sprite::~Sprite() = default;

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Sprite::initWithFile(const std::string& imageFile) {
    Texture* texture = TextureCache::getInstance()->addImage(imageFile);
    // A whole image is wrapped in a frame of its own, so files and sheet frames share one path. If
    // the texture can't be loaded, initialisation fails.
    return texture && initWithSpriteFrame(SpriteFrame::create(texture));
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !init()) return false;
    setSpriteFrame(frame);
    return true;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    // Null is ignored and the sprite keeps showing its previous frame.
    if (!frame) return;
    if (const Texture* texture = frame->getTexture()) TextureCache::getInstance()->prefetch(*texture);
    frame_ = frame;
    textureRect_ = frame->getRect();
    rotated_ = frame->isRotated();
    offset_ = frame->getOffset();
    // Uses the untrimmed size, so frames of an animation trimmed differently keep the same anchor
    // and layout.
    setContentSize(frame->getOriginalSize());
}

Texture* Sprite::getTexture() const { return frame_ ? frame_->getTexture() : nullptr; }

void Sprite::setTextureRect(const Rect& rect) {
    textureRect_ = rect;
    // The new rectangle is treated as untrimmed: it fills the content exactly, so the old frame's
    // offset must go.
    offset_ = Vec2();
    setContentSize(rect.size);
}

void Sprite::draw(DrawList& list, const Transform& nodeToWorld, uint8_t opacity, Color3B color) {
    const Size content = getContentSize();
    const Size shown = textureRect_.size;
    // A trimmed frame's pixels sit at their offset from the centre of the untrimmed picture.
    const Vec2 offset(flipX_ ? -offset_.x : offset_.x, flipY_ ? -offset_.y : offset_.y);
    // For content 100 x 80, a shown part of 60 x 40 and offset (5, -10), the corner is at (25,
    // 10). Flipping horizontally moves it to x = 15, so the empty margins mirror along with the
    // pixels.
    const Rect local((content.width - shown.width) / 2 + offset.x, (content.height - shown.height) / 2 + offset.y,
                     shown.width, shown.height);
    DrawQuad quad;
    setQuadCorners(quad, nodeToWorld, local);
    setQuadTexture(quad, getTexture(), textureRect_, rotated_, flipX_, flipY_);
    quad.color = Color4B{color.r, color.g, color.b, opacity};
    quad.blend = blend_;
    list.add(quad);
}

} // namespace pk
