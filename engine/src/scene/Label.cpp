/*
 * Lays out text in a bitmap font and draws it as one textured quad per glyph. Setters that change
 * the text or its arrangement run layout, which breaks the text into lines, sizes the node and
 * stores each glyph's local rectangle in glyphs_. Drawing only transforms those stored rectangles,
 * so whatever affects placement has to go through layout first. Measuring and placing share
 * walkGlyphs, which keeps a line's measured advance equal to the room its glyphs take.
 */
#include <pk/scene/Label.h>

#include "render/QuadGeometry.h"

#include <pk/render/BitmapFont.h>

#include <algorithm>

namespace pk {
namespace {

// Malformed UTF-8 becomes U+FFFD, which no font has, so it is skipped like any missing glyph.
std::vector<uint32_t> decodeUtf8(const std::string& text) {
    constexpr uint32_t REPLACEMENT = 0xFFFD;
    std::vector<uint32_t> out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many continuation bytes follow; −1 marks a byte that cannot
        // start a character. For C3 A9, C3 gives one extra byte and the bits 3, and A9 adds 0x29:
        // (3 << 6) | 0x29 = 0xE9, "é".
        int extra = byte < 0x80 ? 0 : (byte >> 5) == 0x6 ? 1 : (byte >> 4) == 0xE ? 2 : (byte >> 3) == 0x1E ? 3 : -1;
        uint32_t cp = extra == 0 ? byte : extra == 1 ? (byte & 0x1Fu) : extra == 2 ? (byte & 0x0Fu) : (byte & 0x07u);
        ++i;
        // A sequence cut off by the end of the text is refused here, before the loop could read
        // past it.
        bool ok = extra >= 0 && i + static_cast<size_t>(extra) <= text.size();
        for (int k = 0; ok && k < extra; ++k, ++i) {
            auto next = static_cast<unsigned char>(text[i]);
            ok = (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3Fu);
        }
        out.push_back(ok ? cp : REPLACEMENT);
    }
    return out;
}

// Calls `visit` with each stretch between separators, empty ones included ("a\n" is "a" and "").
template <class Iterator, class Visit>
void forEachPart(Iterator begin, Iterator end, uint32_t separator, Visit visit) {
    // The part is visited before the end test, so an empty range still gives one empty part, and n
    // separators give n + 1 parts.
    for (;;) {
        const Iterator stop = std::find(begin, end, separator);
        visit(begin, stop);
        if (stop == end) return;
        begin = stop + 1;
    }
}

// Walks a line with kerning, calling `place` with each glyph and the pen before it; returns the
// line's advance. Missing glyphs take no room and break the kerning pair.
template <class Place>
float walkGlyphs(const BitmapFont& font, const std::vector<uint32_t>& codePoints, Place place) {
    float pen = 0;
    // Zero means there is no left neighbour to kern with.
    uint32_t previous = 0;
    for (uint32_t cp : codePoints) {
        const BitmapGlyph* glyph = font.getGlyph(cp);
        if (!glyph) {
            previous = 0;
            continue;
        }
        if (previous) pen += font.getKerning(previous, cp);
        place(*glyph, pen);
        pen += glyph->xAdvance;
        previous = cp;
    }
    return pen;
}

// Runs the same walk as the placing does, with nothing to place, so kerning and missing glyphs
// count alike in both.
float advanceOf(const BitmapFont& font, const std::vector<uint32_t>& codePoints) {
    return walkGlyphs(font, codePoints, [](const BitmapGlyph&, float) {});
}

// The share of the free width that goes to the left of a line.
float alignmentFactor(TextHAlignment h) {
    return h == TextHAlignment::Left ? 0.f : h == TextHAlignment::Center ? 0.5f : 1.f;
}

// The share of the free height that goes above the text.
float alignmentFactor(TextVAlignment v) {
    return v == TextVAlignment::Top ? 0.f : v == TextVAlignment::Center ? 0.5f : 1.f;
}

} // namespace

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlignment,
                               int maxLineWidth) {
    return createObject<Label>(fntFile, text, hAlignment, maxLineWidth);
}

bool Label::init(const std::string& fntFile, const std::string& text, TextHAlignment hAlignment, int maxLineWidth) {
    if (!Node::init()) return false;
    font_ = BitmapFontCache::getInstance()->getFont(fntFile);
    if (!font_) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    // The fields are set directly instead of through the setters, so that layout runs once, with
    // everything in place.
    text_ = text;
    hAlign_ = hAlignment;
    maxLineWidth_ = static_cast<float>(std::max(0, maxLineWidth));
    layout();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    layout();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    hAlign_ = h;
    vAlign_ = v;
    layout();
}

void Label::setMaxLineWidth(float width) {
    maxLineWidth_ = std::max(0.f, width);
    layout();
}

void Label::setLineSpacing(float spacing) {
    lineSpacing_ = spacing;
    layout();
}

// These are minimum sizes: layout lets the node grow when the text is larger. Zero leaves the size
// to the text alone.
void Label::setDimensions(float width, float height) {
    dimensions_ = Size(std::max(0.f, width), std::max(0.f, height));
    layout();
}

// Lines break at '\n'; with a maximum width, also before the word that would overflow. A word
// wider than the whole line keeps a line of its own rather than being cut.
std::vector<Label::Line> Label::breakLines() const {
    std::vector<Line> lines;
    const std::vector<uint32_t> text = decodeUtf8(text_);
    forEachPart(text.begin(), text.end(), '\n', [&](auto paragraph, auto paragraphEnd) {
        // Without a maximum the paragraph is one line, and its spaces are kept as they are.
        if (maxLineWidth_ <= 0) {
            std::vector<uint32_t> line(paragraph, paragraphEnd);
            const float advance = advanceOf(*font_, line);
            lines.push_back({std::move(line), advance});
            return;
        }
        std::vector<uint32_t> current, candidate;
        bool first = true;
        // Words are added greedily. With every glyph and space 10 wide, no kerning and a maximum
        // of 60, "aaa bbb cc" first holds "aaa" (30); "aaa bbb" would be 70, so "aaa" is finished;
        // "bbb cc" is exactly 60 and stays together.
        forEachPart(paragraph, paragraphEnd, ' ', [&](auto word, auto wordEnd) {
            candidate.assign(current.begin(), current.end());
            if (!first) candidate.push_back(' ');
            candidate.insert(candidate.end(), word, wordEnd);
            // The candidate is measured whole because kerning can apply across the joins. `first`
            // keeps an overlong opening word from pushing an empty line ahead of itself.
            if (!first && advanceOf(*font_, candidate) > maxLineWidth_) {
                lines.push_back({current, advanceOf(*font_, current)});
                // The space at the break goes to neither line.
                current.assign(word, wordEnd);
            } else {
                current.swap(candidate);
            }
            first = false;
        });
        // The last line has not been pushed yet. An empty paragraph arrives here with no code
        // points and becomes a blank line.
        lines.push_back({current, advanceOf(*font_, current)});
    });
    return lines;
}

void Label::layout() {
    glyphs_.clear();
    if (!font_) return;
    // breakLines would give one empty line for empty text, and the label would then be a line high
    // instead of having no text height.
    std::vector<Line> lines = text_.empty() ? std::vector<Line>() : breakLines();
    const float lineHeight = font_->getLineHeight();
    float textWidth = 0;
    for (const Line& line : lines) textWidth = std::max(textWidth, line.advance);
    const auto count = static_cast<float>(lines.size());
    // Spacing goes between lines only: three lines of 20 with a spacing of 5 take 60 + 10 = 70.
    const float textHeight = lines.empty() ? 0 : count * lineHeight + (count - 1) * lineSpacing_;
    const Size size(std::max(dimensions_.width, textWidth), std::max(dimensions_.height, textHeight));
    setContentSize(size);

    // y points up, so the block's top is the node's height less the space above it. A text of 70
    // centred in 100 starts at 100 − 30 × 0.5 = 85.
    const float top = size.height - (size.height - textHeight) * alignmentFactor(vAlign_);
    for (size_t i = 0; i < lines.size(); ++i) {
        const float lineTop = top - static_cast<float>(i) * (lineHeight + lineSpacing_);
        // Each line is aligned by its own advance within the node's full width.
        const float left = (size.width - lines[i].advance) * alignmentFactor(hAlign_);
        walkGlyphs(*font_, lines[i].codePoints, [&](const BitmapGlyph& glyph, float pen) {
            const Rect& r = glyph.rect;
            // A glyph without pixels, as a space usually is, still moves the pen but needs no
            // quad.
            if (r.size.width <= 0 || r.size.height <= 0) return;
            // yOffset runs down from the top of the line, while a Rect starts at its lower edge,
            // so the glyph's height is taken off as well. From a line top of 85, an offset of 4
            // and a height of 12 give y = 69.
            Rect local(left + pen + glyph.xOffset, lineTop - glyph.yOffset - r.size.height, r.size.width,
                       r.size.height);
            glyphs_.push_back({local, r, glyph.page});
        });
    }
}

void Label::draw(DrawList& list, const Transform& nodeToWorld, uint8_t opacity, Color3B color) {
    for (const PlacedGlyph& glyph : glyphs_) {
        // A page whose image is missing has logged once; its glyphs draw nothing.
        const Texture* page = font_->getPageTexture(glyph.page);
        if (!page) continue;
        DrawQuad quad;
        setQuadCorners(quad, nodeToWorld, glyph.local);
        setQuadTexture(quad, page, glyph.source, false, false, false);
        quad.color = Color4B{color.r, color.g, color.b, opacity};
        list.add(quad);
    }
}

} // namespace pk
