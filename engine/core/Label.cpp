/*
 * Rasterises a text into a texture and draws it as one quad, or two with a shadow. Setters that
 * affect the layout rebuild the texture at once through updateTexture, which also sets the content
 * size. Colours and the shadow are applied only in draw, so changing them needs no new texture.
 * The texture's own size is kept apart from the content box, and draw places the one inside the
 * other.
 */
#include "engine/core/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RenderQueue.h"
#include "engine/text/TextRaster.h"

namespace eng {

namespace {

// Rounds to the nearest pixel, halves away from zero, but not below 1: 12.5 gives 13 and 0.3 gives
// 1.
int pixelSize(float size) {
    return std::max(1, static_cast<int>(std::lround(size)));
}

}  // namespace

RefPtr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                   Size dimensions, TextHAlignment h, TextVAlignment v) {
    RefPtr<Label> l(new Label);
    l->setAnchorPoint({0.5f, 0.5f});
    // The fields are set directly, not through the setters, so the text is rasterised once, at the
    // end.
    l->text_ = text;
    l->fontFile_ = fontFile;
    l->fontSize_ = fontSize;
    l->dimensions_ = dimensions;
    l->hAlign_ = h;
    l->vAlign_ = v;
    l->updateTexture();
    return l;
}

bool Label::hasFont() const {
    return text_raster::hasFont(fontFile_, pixelSize(fontSize_));
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    dirty_ = true;
    updateTexture();
    markChanged();
}

void Label::setTextColor(Color4B c) {
    textColor_ = c;
    markChanged();
}

void Label::setDimensions(float width, float height) {
    dimensions_ = {width, height};
    dirty_ = true;
    // No markChanged is needed here: updateTexture ends in setContentSize, which marks the node.
    updateTexture();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    hAlign_ = h;
    vAlign_ = v;
    dirty_ = true;
    updateTexture();
}

void Label::enableShadow(Color4B color, Vec2 offset) {
    shadow_ = true;
    shadowColor_ = color;
    shadowOffset_ = offset;
    markChanged();
}

void Label::updateTexture() {
    dirty_ = false;
    texture_.reset();
    textSize_ = {0, 0};
    if (!text_.empty()) {
        const LineAlignment alignment = hAlign_ == TextHAlignment::Center  ? LineAlignment::Center
                                        : hAlign_ == TextHAlignment::Right ? LineAlignment::Right
                                                                           : LineAlignment::Left;
        const int wrapWidth = dimensions_.x > 0 ? static_cast<int>(dimensions_.x) : 0;
        texture_ = Texture::createWithSurface(
            text_raster::draw(fontFile_, pixelSize(fontSize_), text_, wrapWidth, alignment));
        if (texture_)
            textSize_ = {static_cast<float>(texture_->width()), static_cast<float>(texture_->height())};
    }
    // One positive dimension is enough for the box to replace the text size as a whole: {200, 0}
    // gives a content height of 0.
    setContentSize(dimensions_.x > 0 || dimensions_.y > 0 ? dimensions_ : textSize_);
}

void Label::draw(RenderQueue& queue, const Affine& world, std::uint8_t opacity) {
    if (dirty_) updateTexture();
    if (!texture_) return;
    const Size box = getContentSize();
    // Left and Bottom keep 0, since the origin is the bottom left corner. A text 80 wide centred
    // in a box of 200 starts at x = 60; a text larger than the box gets a negative offset and
    // sticks out.
    Vec2 origin{0, 0};
    if (hAlign_ == TextHAlignment::Center) origin.x = (box.x - textSize_.x) * 0.5f;
    if (hAlign_ == TextHAlignment::Right) origin.x = box.x - textSize_.x;
    if (vAlign_ == TextVAlignment::Top) origin.y = box.y - textSize_.y;
    if (vAlign_ == TextVAlignment::Center) origin.y = (box.y - textSize_.y) * 0.5f;
    const Rect src(0, 0, textSize_.x, textSize_.y);
    const Color3B tint = getColor();
    auto mul = [](unsigned a, unsigned b) { return static_cast<std::uint8_t>(a * b / 255u); };
    const std::uint8_t alpha = mul(opacity, textColor_.a);
    // Queued before the text so that it lies behind it. Its alpha is scaled by the text's, so both
    // fade together.
    if (shadow_) {
        queue.addQuad(texture_.get(), src, false, world, textSize_, origin + shadowOffset_,
                      {shadowColor_.r, shadowColor_.g, shadowColor_.b, mul(alpha, shadowColor_.a)});
    }
    queue.addQuad(texture_.get(), src, false, world, textSize_, origin,
                  {mul(tint.r, textColor_.r), mul(tint.g, textColor_.g), mul(tint.b, textColor_.b), alpha});
}

}  // namespace eng
