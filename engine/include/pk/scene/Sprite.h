#pragma once
// A textured rectangle: from a named sprite frame, from an image file, or blank (white) with a
// given texture rectangle. Content size is the frame's original size; anchor (0.5, 0.5).

#include <pk/render/DrawList.h>
#include <pk/scene/Node.h>

#include <string>

namespace pk {

class SpriteFrame;
class Texture;

class Sprite : public Node {
public:
    /// A blank sprite: no texture, white, zero size until setTextureRect.
    static Sprite* create();
    /// From an image file found through the search paths; null when missing.
    static Sprite* create(const std::string& imageFile);
    /// From the sprite-frame cache; null (and a log line) when the name is unknown.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    ~Sprite() override;

    bool init() override;
    bool initWithFile(const std::string& imageFile);
    bool initWithSpriteFrame(SpriteFrame* frame);

    /// Shows the frame (retained) and takes its original size as the content size.
    void setSpriteFrame(SpriteFrame* frame);
    SpriteFrame* getSpriteFrame() const { return frame_; }
    Texture* getTexture() const;
    /// The rectangle of the texture shown, in texture pixels; also sets the content size (and
    /// drops a frame's trimming offset).
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return textureRect_; }
    /// Flips mirror the picture inside the content size, trimming offset included.
    void setFlippedX(bool flipped) { flipX_ = flipped; }
    void setFlippedY(bool flipped) { flipY_ = flipped; }
    void setBlendMode(BlendMode mode) { blend_ = mode; }

    void draw(DrawList& list, const Transform& nodeToWorld, uint8_t opacity, Color3B color) override;

private:
    RefPtr<SpriteFrame> frame_;
    Rect textureRect_;
    bool rotated_ = false;
    Vec2 offset_;
    bool flipX_ = false, flipY_ = false;
    BlendMode blend_ = BlendMode::Alpha;
};

} // namespace pk
