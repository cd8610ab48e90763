#pragma once
// Text in an AngelCode BMFont (.fnt text format): alignment, maximum line width with word
// wrapping, extra line spacing and kerning. The content size is that of the laid-out glyphs.
// Opacity and colour cascade to the glyphs.

#include <pk/scene/Node.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pk {

class BitmapFont;

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

class Label : public Node {
public:
    /// Null (and a log line naming the file) when the font cannot be loaded.
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment hAlignment = TextHAlignment::Left, int maxLineWidth = 0);
    bool init(const std::string& fntFile, const std::string& text, TextHAlignment hAlignment, int maxLineWidth);

    virtual void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setAlignment(TextHAlignment h) { setAlignment(h, vAlign_); }
    void setAlignment(TextHAlignment h, TextVAlignment v);
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    TextVAlignment getVerticalAlignment() const { return vAlign_; }
    /// 0 = no wrapping.
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return maxLineWidth_; }
    /// Extra distance between lines, in font units.
    void setLineSpacing(float spacing);
    float getLineSpacing() const { return lineSpacing_; }
    /// A box to align the text in (0 = fit the text on that axis); the content size is the
    /// larger of the box and the laid-out text.
    void setDimensions(float width, float height);
    const BitmapFont* getFont() const { return font_; }
    /// Glyphs with a quad to draw (spaces and missing glyphs have none).
    size_t getVisibleGlyphCount() const { return glyphs_.size(); }

    void draw(DrawList& list, const Transform& nodeToWorld, uint8_t opacity, Color3B color) override;

private:
    struct PlacedGlyph {
        Rect local;  ///< node space, y up
        Rect source; ///< page pixels
        int page = 0;
    };
    struct Line {
        std::vector<uint32_t> codePoints;
        float advance = 0;
    };
    void layout();
    std::vector<Line> breakLines() const;
    const BitmapFont* font_ = nullptr;
    std::string text_;
    TextHAlignment hAlign_ = TextHAlignment::Left;
    TextVAlignment vAlign_ = TextVAlignment::Top;
    float maxLineWidth_ = 0;
    float lineSpacing_ = 0;
    Size dimensions_;
    std::vector<PlacedGlyph> glyphs_;
};

} // namespace pk
