#pragma once
// Sprite frames: named rectangles of a texture, loaded from texture-packer property lists
// (formats 1 to 3, trimmed and rotated frames). A frame's original size is a sprite's content size.

#include <pk/base/Ref.h>
#include <pk/base/Types.h>

#include <string>
#include <vector>

namespace pk {

class Texture;

/// Retains its texture.
class SpriteFrame : public Ref {
public:
    /// Autoreleased, like every `create`.
    static SpriteFrame* create(Texture* texture, const Rect& rectInPixels, bool rotated, const Vec2& offset,
                               const Size& originalSize);
    /// A frame covering a whole texture.
    static SpriteFrame* create(Texture* texture);
    ~SpriteFrame() override;

    Texture* getTexture() const { return texture_; }
    /// The frame's pixels in the sheet (unrotated in-game width and height).
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    /// Trimmed rectangle's centre minus the untrimmed centre, y up.
    const Vec2& getOffset() const { return offset_; }
    /// The untrimmed size.
    const Size& getOriginalSize() const { return originalSize_; }

private:
    SpriteFrame() = default;
    RefPtr<Texture> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

/// Frames by name, retained until removeAll; the cache lives as long as the program. A frame
/// taken from it stays valid while the cache or a sprite holds it.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    /// Loads every frame of a sheet; the texture file is found beside the plist. Bad or missing
    /// files log one line naming the file and load nothing (or the frames that are sound).
    /// Returns the number of frames added. While resources are fixed, a sheet whose frames the
    /// cache still holds as that sheet put them is not parsed again (the same count is returned).
    int addSpriteFramesWithFile(const std::string& plist);
    /// Replaces a frame of the same name; null is ignored.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    /// The name a frame is cached under (the first in text order when it has several), "" for a
    /// frame the cache does not hold, or null. It walks the whole cache: for reports, not frames.
    std::string getNameOf(const SpriteFrame* frame) const;
    void removeAll();

private:
    SpriteFrameCache();
    /// Whether the sheet at `path` was loaded and every frame it put is still held under its
    /// names, with its texture still cached; `added` is then the count its load returned.
    bool stillHoldsSheet(const std::string& path, int& added) const;
    void rememberSheet(const std::string& path, int added, const std::vector<std::string>& names);
    struct Impl;
    Impl* impl_;
};

} // namespace pk
