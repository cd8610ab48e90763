/*
 * Creates sprite frames, each a texture with the rectangle it shows, and keeps them by name in one
 * shared cache. SpriteFrameCache passes its work to a RefsByName behind impl_.
 */
#include <pk/render/SpriteFrame.h>

#include "base/RefsByName.h"

#include <pk/render/Texture.h>

namespace pk {

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rectInPixels, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
    auto* frame = new SpriteFrame();
    frame->texture_ = texture;
    frame->rect_ = rectInPixels;
    frame->rotated_ = rotated;
    frame->offset_ = offset;
    frame->originalSize_ = originalSize;
    // The frame is handed out autoreleased, so a caller that wants to keep it must take its own
    // reference.
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::create(Texture* texture) {
    // A null texture is accepted and gives a frame with a default Size.
    Size size = texture ? texture->getPixelSize() : Size();
    return create(texture, Rect(0, 0, size.width, size.height), false, Vec2(), size);
}

// Out of line, where Texture is complete for the reference to let go of.
SpriteFrame::~SpriteFrame() = default;

struct SpriteFrameCache::Impl : RefsByName<SpriteFrame> {};

SpriteFrameCache::SpriteFrameCache() : impl_(new Impl) {}

SpriteFrameCache* SpriteFrameCache::getInstance() {
    // Created on first use and never deleted.
    static SpriteFrameCache* instance = new SpriteFrameCache();
    return instance;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    // A null frame is ignored and leaves any entry of that name as it was.
    if (frame) impl_->put(name, frame);
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const { return impl_->find(name); }

std::string SpriteFrameCache::getNameOf(const SpriteFrame* frame) const {
    return frame ? impl_->nameOf(frame) : std::string();
}

void SpriteFrameCache::removeAll() { impl_->clear(); }

} // namespace pk
