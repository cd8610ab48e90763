/*
 * Collects sheet names and animation entries from a stream of parser events. A start tag selects
 * the element, text gathers in a buffer, and the end tag applies the buffer to the results. An
 * animation start appends an empty entry, and the elements after it fill in that last entry, so
 * their order in the file matters.
 */
#include "Lib/AnimateSaxDelegator.h"

#include <cstdlib>
#include <cstring>

namespace {

struct ElementName {
    const char* tag;
    AnimateSaxDelegator::Element element;
};

// Compared exactly, case included.
constexpr ElementName ELEMENTS[] = {
    {"plist", AnimateSaxDelegator::Element::Plist},
    {"animation", AnimateSaxDelegator::Element::Animation},
    {"name", AnimateSaxDelegator::Element::Name},
    {"delay", AnimateSaxDelegator::Element::Delay},
    {"flipX", AnimateSaxDelegator::Element::FlipX},
    {"flipY", AnimateSaxDelegator::Element::FlipY},
    {"spriteFrame", AnimateSaxDelegator::Element::SpriteFrame},
};

AnimateSaxDelegator::Element elementOf(const char* tag) {
    for (const ElementName& known : ELEMENTS)
        if (std::strcmp(known.tag, tag) == 0) return known.element;
    return AnimateSaxDelegator::Element::None;
}

} // namespace

void AnimateSaxDelegator::startElement(const char* name, const std::vector<std::pair<std::string, std::string>>&) {
    state_ = elementOf(name);
    // Drops the parent's text, such as the line break between an animation tag and its first
    // child.
    text_.clear();
    if (state_ == Element::Animation) animates_.emplace_back();
}

void AnimateSaxDelegator::endElement(const char*) {
    apply(text_);
    // The parent's state is not restored, so text after a child is ignored and the closing
    // animation tag applies nothing.
    state_ = Element::None;
    text_.clear();
}

void AnimateSaxDelegator::textHandler(const char* text, int length) {
    if (state_ != Element::None && length > 0) text_.append(text, static_cast<size_t>(length));
}

// An element without text changes nothing: an empty <plist/> is no sheet.
void AnimateSaxDelegator::apply(const std::string& text) {
    if (text.empty()) return;
    if (state_ == Element::Plist) {
        plists_.push_back(text);
        return;
    }
    // The remaining elements describe the latest animation; before the first one they mean nothing.
    if (animates_.empty()) return;
    Anime& latest = animates_.back();
    switch (state_) {
    case Element::Name: latest.name = text; break;
    // Text that does not start with a number gives a delay of 0.
    case Element::Delay: latest.delay = static_cast<float>(std::atof(text.c_str())); break;
    // The text is not trimmed, so "True" or " true " counts as false.
    case Element::FlipX: latest.flipX = text == "true"; break;
    case Element::FlipY: latest.flipY = text == "true"; break;
    case Element::SpriteFrame: latest.spriteFrames.push_back(text); break;
    // Reached when an animation element holds text of its own, which has no field to go to.
    default: break;
    }
}
