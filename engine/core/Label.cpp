#include "engine/core/Label.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <map>

#include "engine/files/FileUtils.h"
#include "engine/render/RenderQueue.h"

namespace eng {

namespace {

// Open fonts by file and pixel size; they live until the process ends. The map is never
// destroyed, so the fonts stay reachable and leak checkers do not report them at exit.
TTF_Font* openFont(const std::string& file, float size) {
    static auto& fonts = *new std::map<std::pair<std::string, int>, TTF_Font*>;
    if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
    const int px = std::max(1, static_cast<int>(std::lround(size)));
    auto key = std::make_pair(file, px);
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    TTF_Font* font = nullptr;
    if (auto path = FileUtils::resolveResource(file)) font = TTF_OpenFont(path->c_str(), px);
    fonts[key] = font;  // a missing font is remembered as missing
    return font;
}

}  // namespace

RefPtr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                   Size dimensions, TextHAlignment h, TextVAlignment v) {
    RefPtr<Label> l(new Label);
    l->setAnchorPoint({0.5f, 0.5f});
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
    return openFont(fontFile_, fontSize_) != nullptr;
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
    TTF_Font* font = openFont(fontFile_, fontSize_);
    if (font && !text_.empty()) {
        const SDL_Color white{255, 255, 255, 255};
        SDL_Surface* s = nullptr;
        if (dimensions_.x > 0) {
            TTF_SetFontWrappedAlign(font, hAlign_ == TextHAlignment::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                          : hAlign_ == TextHAlignment::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                             : TTF_WRAPPED_ALIGN_LEFT);
            s = TTF_RenderUTF8_Blended_Wrapped(font, text_.c_str(), white,
                                               static_cast<Uint32>(dimensions_.x));
        } else {
            s = TTF_RenderUTF8_Blended(font, text_.c_str(), white);
        }
        if (s) {
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(s);
            texture_ = Texture::createWithSurface(rgba);
            if (texture_)
                textSize_ = {static_cast<float>(texture_->width()), static_cast<float>(texture_->height())};
        }
    }
    setContentSize(dimensions_.x > 0 || dimensions_.y > 0 ? dimensions_ : textSize_);
}

void Label::draw(RenderQueue& queue, const Affine& world, std::uint8_t opacity) {
    if (dirty_) updateTexture();
    if (!texture_) return;
    const Size box = getContentSize();
    Vec2 origin{0, 0};
    if (hAlign_ == TextHAlignment::Center) origin.x = (box.x - textSize_.x) * 0.5f;
    if (hAlign_ == TextHAlignment::Right) origin.x = box.x - textSize_.x;
    if (vAlign_ == TextVAlignment::Top) origin.y = box.y - textSize_.y;
    if (vAlign_ == TextVAlignment::Center) origin.y = (box.y - textSize_.y) * 0.5f;
    const Rect src(0, 0, textSize_.x, textSize_.y);
    const Color3B tint = getColor();
    auto mul = [](unsigned a, unsigned b) { return static_cast<std::uint8_t>(a * b / 255u); };
    const std::uint8_t alpha = mul(opacity, textColor_.a);
    if (shadow_) {
        queue.addQuad(texture_.get(), src, false, world, textSize_, origin + shadowOffset_,
                      {shadowColor_.r, shadowColor_.g, shadowColor_.b, mul(alpha, shadowColor_.a)});
    }
    queue.addQuad(texture_.get(), src, false, world, textSize_, origin,
                  {mul(tint.r, textColor_.r), mul(tint.g, textColor_.g), mul(tint.b, textColor_.b), alpha});
}

}  // namespace eng
