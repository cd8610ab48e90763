#pragma once
// Text in an AngelCode BMFont (.fnt text format): alignment, maximum line width with word
// wrapping, extra line spacing and kerning. The content size is that of the laid-out glyphs.
// Opacity and colour cascade to the glyphs.

#include <pk/scene/Node.h>

#include <string>

namespace pk {

class BitmapFont;

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

class Label : public Node {
public:
    /// Null (and a log line naming the file) when the font cannot be loaded.
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment hAlignment = TextHAlignment::Left,
                                   int maxLineWidth = 0);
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
    const BitmapFont* getFont() const { return font_; }

    void draw(DrawList& list, const Transform& nodeToWorld, uint8_t opacity, Color3B color) override;

private:
    void layout();
    const BitmapFont* font_ = nullptr;
    std::string text_;
    TextHAlignment hAlign_ = TextHAlignment::Left;
    TextVAlignment vAlign_ = TextVAlignment::Top;
    float maxLineWidth_ = 0;
    float lineSpacing_ = 0;
    struct Glyph;
    std::vector<Glyph>* glyphs_ = nullptr;
};

} // namespace pk
