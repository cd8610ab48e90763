#pragma once
// Loads animation files: their sprite sheets go into the sprite-frame cache and each animation
// into the animation cache under its name, so any code can get a ready "animate" action by name.

#include "Core/Singleton.h"
#include "Lib/Anime.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace pk {
class Animate;
}

class AnimatePacker : public Singleton<AnimatePacker> {
public:
    /// Loads the file found through the search paths; an animation of a name already cached is
    /// replaced. A missing or malformed file logs one line and loads nothing.
    void loadAnimations(const char* path);
    /// A new autoreleased action playing the animation once, or null when none has that name.
    pk::Animate* getAnimate(const char* name) const;

    /// The entry loaded under that name, or null.
    const Anime* getAnime(const std::string& name) const;
    /// The sheets an animation file named, by the file's full path; empty for a file not loaded.
    std::vector<std::string> getPlists(const std::string& fullPath) const;
    /// The frame names a file's animations use, by the file's full path.
    std::set<std::string> getFrameNames(const std::string& fullPath) const;

private:
    friend class Singleton<AnimatePacker>;
    AnimatePacker() = default;
    void cacheAnimation(const Anime& anime, const std::string& file) const;

    std::map<std::string, Anime> animates_;
    std::map<std::string, std::vector<std::string>> plists_;
    std::map<std::string, std::set<std::string>> frameNames_;
};
