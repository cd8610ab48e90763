/*
 * Loads an animation file in two steps: a delegator collects its contents, then the shared caches
 * and this object's own maps are filled from them. Nothing is stored until the whole file has
 * parsed, so a failed load leaves earlier animations as they were. Playback goes through the
 * animation cache, while the maps keep the parsed descriptions for lookup by name or by full path.
 */
#include "Lib/AnimatePacker.h"

#include "Lib/AnimateSaxDelegator.h"

#include <pk/actions/Animation.h>
#include <pk/base/Log.h>
#include <pk/files/FileUtils.h>
#include <pk/render/SpriteFrame.h>
#include <pk/xml/SaxParser.h>

#include <utility>

void AnimatePacker::loadAnimations(const char* path) {
    if (!path) return;
    pk::FileUtils* files = pk::FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(path);
    if (fullPath.empty()) {
        pk::log("%s: animation file not found", path);
        return;
    }
    AnimateSaxDelegator delegator;
    // The parser has logged the reason; what it read before the fault is not trusted.
    if (!pk::SaxParser("UTF-8").parseFile(fullPath, delegator)) return;

    // Sheets must be loaded first, since cacheAnimation finds frames by name in the cache they
    // fill. Their paths are resolved against the animation file: anim/a.xml naming hero.plist
    // loads anim/hero.plist.
    for (const std::string& plist : delegator.getPlists())
        pk::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(files->fullPathFromRelativeFile(plist, fullPath));

    std::set<std::string> used;
    for (const Anime& anime : delegator.getAnimates()) {
        cacheAnimation(anime, fullPath);
        animates_[anime.name] = anime;
        // A set keeps one copy of a repeated frame: run1, run2, run1 adds two names.
        used.insert(anime.spriteFrames.begin(), anime.spriteFrames.end());
    }
    // The key is the resolved path, not the argument, so lookups must pass the full path; loading
    // the file again replaces both records.
    plists_[fullPath] = delegator.getPlists();
    frameNames_[fullPath] = std::move(used);
}

// Unknown frames are logged and skipped while the rest keep their order, so three names with one
// unknown at 0.1 s each play for 0.2 s.
void AnimatePacker::cacheAnimation(const Anime& anime, const std::string& file) const {
    std::vector<pk::SpriteFrame*> frames;
    for (const std::string& name : anime.spriteFrames) {
        pk::SpriteFrame* frame = pk::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        if (frame) frames.push_back(frame);
        else
            pk::log("%s: animation \"%s\" names the unknown frame \"%s\"", file.c_str(), anime.name.c_str(),
                    name.c_str());
    }
    pk::log(">>>>>>>>>>>>>>>>>>>>>>> %s", anime.name.c_str());
    pk::AnimationCache::getInstance()->addAnimation(pk::Animation::create(frames, anime.delay, 1), anime.name);
}

// Asks the shared cache, not animates_, so it also finds animations that other code has put there.
pk::Animate* AnimatePacker::getAnimate(const char* name) const {
    pk::Animation* animation = name ? pk::AnimationCache::getInstance()->getAnimation(name) : nullptr;
    return animation ? pk::Animate::create(animation) : nullptr;
}

// The pointer refers to the map's own entry: loading other names leaves it valid, but reloading
// this name changes what it points to.
const Anime* AnimatePacker::getAnime(const std::string& name) const {
    auto found = animates_.find(name);
    return found == animates_.end() ? nullptr : &found->second;
}

std::vector<std::string> AnimatePacker::getPlists(const std::string& fullPath) const {
    auto found = plists_.find(fullPath);
    return found == plists_.end() ? std::vector<std::string>() : found->second;
}

std::set<std::string> AnimatePacker::getFrameNames(const std::string& fullPath) const {
    auto found = frameNames_.find(fullPath);
    return found == frameNames_.end() ? std::set<std::string>() : found->second;
}
