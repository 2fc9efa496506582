#pragma once

#include <string>

#include "engine/core/Node.h"
#include "engine/render/Texture.h"

namespace eng {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

/// A text in a TrueType font. Anchor (0.5, 0.5). Without dimensions the content size is the
/// size of the text; with dimensions the text is laid out in that box (wrapped to its width)
/// by the alignments. A missing font draws nothing.
class Label : public Node {
  public:
    static RefPtr<Label> createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                       Size dimensions = {0, 0}, TextHAlignment h = TextHAlignment::Left,
                                       TextVAlignment v = TextVAlignment::Top);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    /// The text colour; its alpha multiplies the node's opacity.
    void setTextColor(Color4B c);
    Color4B getTextColor() const { return textColor_; }
    void setDimensions(float width, float height);
    void setAlignment(TextHAlignment h, TextVAlignment v);
    /// A copy of the text drawn behind it, offset in design units.
    void enableShadow(Color4B color, Vec2 offset);
    void disableShadow() { shadow_ = false; }
    bool hasFont() const;

    void draw(RenderQueue& queue, const Affine& world, std::uint8_t opacity) override;

  private:
    Label() = default;
    void updateTexture();

    std::string text_;
    std::string fontFile_;
    float fontSize_ = 12;
    Size dimensions_;
    TextHAlignment hAlign_ = TextHAlignment::Left;
    TextVAlignment vAlign_ = TextVAlignment::Top;
    Color4B textColor_;
    bool shadow_ = false;
    Color4B shadowColor_;
    Vec2 shadowOffset_;
    RefPtr<Texture> texture_;
    Size textSize_;
    bool dirty_ = true;
};

}  // namespace eng
