#pragma once
// Reads an animation file: the sprite sheets it needs and its animation entries. Only the
// elements below matter; any other element and the text outside them is ignored.

#include "Lib/Anime.h"

#include <pk/xml/SaxParser.h>

#include <string>
#include <vector>

class AnimateSaxDelegator : public pk::SaxDelegate {
public:
    enum class Element { None, Plist, Animation, Name, Delay, FlipX, FlipY, SpriteFrame };

    void startElement(const char* name, const std::vector<std::pair<std::string, std::string>>& attributes) override;
    void endElement(const char* name) override;
    void textHandler(const char* text, int length) override;

    /// Sheet file names, relative to the animation file, in file order.
    const std::vector<std::string>& getPlists() const { return plists_; }
    const std::vector<Anime>& getAnimates() const { return animates_; }

private:
    void apply(const std::string& text);

    Element state_ = Element::None;
    /// The current element's text so far: the parser may hand it over in several pieces.
    std::string text_;
    std::vector<std::string> plists_;
    std::vector<Anime> animates_;
};
