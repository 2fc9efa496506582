#include "engine/render/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/render/CachedGroup.h"
#include "engine/render/Texture.h"

namespace eng {

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, bool owns, bool dropSurfaces)
    : SdlRenderer(renderer, owns, dropSurfaces, SDL_PIXELFORMAT_UNKNOWN) {}

SdlRenderer::SdlRenderer(SDL_Surface* surface)
    : SdlRenderer(surface ? SDL_CreateSoftwareRenderer(surface) : nullptr, true, false,
                  surface ? surface->format->format : Uint32{SDL_PIXELFORMAT_UNKNOWN}) {}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, bool owns, bool dropSurfaces, std::uint32_t outputFormat)
    : renderer_(renderer),
      owns_(owns),
      dropSurfaces_(dropSurfaces),
      scaled_(renderer),
      pictures_(renderer, outputFormat) {
    SDL_RendererInfo info{};
    software_ =
        renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlRenderer::~SdlRenderer() {
    for (Texture* t : std::set<Texture*>(uploaded_)) t->forgetGpu();
    if (owns_ && renderer_) {
        scaled_.abandon();  // destroyed with the SDL renderer
        pictures_.abandon();
        SDL_DestroyRenderer(renderer_);
    }
}

void SdlRenderer::textureDestroyed(Texture* t) {
    uploaded_.erase(t);
    scaled_.forget(t);
}

bool SdlRenderer::upload(Texture& t) {
    if (t.gpuTexture(this)) return true;
    if (!t.surface()) return false;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, t.surface());
    if (!tex) return false;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    t.attachGpu(this, tex, dropSurfaces_);
    uploaded_.insert(&t);
    return true;
}

void SdlRenderer::render(const std::vector<DrawCommand>& commands, Size designSize) {
    SDL_GetRendererOutputSize(renderer_, &outputW_, &outputH_);
    const float w = static_cast<float>(outputW_), h = static_cast<float>(outputH_);
    const Mapping m{w / designSize.x, h / designSize.y, h};
    scaled_.endFrame();
    pictures_.endFrame();
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    drawCommands(commands, m);
}

void SdlRenderer::drawCommands(const std::vector<DrawCommand>& commands, const Mapping& m) {
    for (const DrawCommand& c : commands) {
        if (c.group)
            drawGroup(*c.group, m);
        else if (c.texture)
            drawTextured(c, m);
        else
            drawSolid(c, m);
    }
}

void SdlRenderer::drawGroup(const CachedGroup& group, const Mapping& m) {
    SDL_Texture* picture = nullptr;
    if (group.isOpaque())
        picture = pictures_.picture(group, outputW_, outputH_, [&] { drawCommands(group.commands(), m); });
    if (picture)
        SDL_RenderCopy(renderer_, picture, nullptr, nullptr);
    else
        drawCommands(group.commands(), m);
}

void SdlRenderer::present() {
    SDL_RenderPresent(renderer_);
}

namespace {

bool axisAligned(const DrawCommand& c) {
    return c.corners[0].y == c.corners[1].y && c.corners[0].x == c.corners[3].x &&
           c.corners[2].x == c.corners[1].x && c.corners[2].y == c.corners[3].y;
}

SDL_Vertex vertex(Vec2 p, SDL_Color col, float u, float v) {
    return SDL_Vertex{{p.x, p.y}, col, {u, v}};
}

// Two calls of one triangle each: SDL 2.26's software renderer mishandles some single-call quads.
void drawTriangles(SDL_Renderer* r, SDL_Texture* tex, const SDL_Vertex v[4]) {
    const SDL_Vertex first[3] = {v[0], v[1], v[2]};
    const SDL_Vertex second[3] = {v[0], v[2], v[3]};
    SDL_RenderGeometry(r, tex, first, 3, nullptr, 0);
    SDL_RenderGeometry(r, tex, second, 3, nullptr, 0);
}

}  // namespace

void SdlRenderer::drawTextured(const DrawCommand& c, const Mapping& m) {
    Texture& t = *c.texture;
    if (!upload(t)) return;
    SDL_Texture* tex = t.gpuTexture(this);
    // Copying is several times cheaper than blending, and the same for opaque untinted pixels.
    const bool copies = t.isOpaque() && c.color == Color4B{255, 255, 255, 255};
    const SDL_BlendMode blend = copies ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (!c.rotated && axisAligned(c)) {
        const float x0 = m.px(c.corners[0].x), x1 = m.px(c.corners[1].x);
        const float y0 = m.py(c.corners[0].y), y1 = m.py(c.corners[3].y);
        SDL_FRect dst{std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
        const SDL_Rect src{static_cast<int>(c.sourcePx.origin.x), static_cast<int>(c.sourcePx.origin.y),
                           static_cast<int>(c.sourcePx.size.x), static_cast<int>(c.sourcePx.size.y)};
        const SDL_Rect* from = &src;
        if (software_) {
            // The software renderer truncates the drawn size; a copy of exactly that size is
            // then drawn without scaling.
            const int w = static_cast<int>(dst.w), h = static_cast<int>(dst.h);
            const int rect[4] = {src.x, src.y, src.w, src.h};
            if (w != src.w || h != src.h) {
                if (SDL_Texture* copy = scaled_.get(&t, tex, rect, w, h)) {
                    tex = copy;
                    from = nullptr;
                    dst.w = static_cast<float>(w);
                    dst.h = static_cast<float>(h);
                }
            }
        }
        int flip = SDL_FLIP_NONE;
        if (x1 < x0) flip |= SDL_FLIP_HORIZONTAL;
        if (y1 > y0) flip |= SDL_FLIP_VERTICAL;
        SDL_SetTextureBlendMode(tex, blend);
        SDL_SetTextureColorMod(tex, c.color.r, c.color.g, c.color.b);
        SDL_SetTextureAlphaMod(tex, c.color.a);
        SDL_RenderCopyExF(renderer_, tex, from, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
        return;
    }
    const float tw = static_cast<float>(t.width()), th = static_cast<float>(t.height());
    const Rect& s = c.sourcePx;
    // Texture coordinates of the frame's bottom left, bottom right, top right, top left.
    float u[4], v[4];
    if (!c.rotated) {
        u[0] = u[3] = s.minX() / tw;
        u[1] = u[2] = s.maxX() / tw;
        v[0] = v[1] = s.maxY() / th;
        v[2] = v[3] = s.minY() / th;
    } else {
        // Stored turned 90° clockwise: the frame's bottom edge is the stored left edge.
        u[0] = s.minX() / tw, v[0] = s.minY() / th;
        u[1] = s.minX() / tw, v[1] = s.maxY() / th;
        u[2] = s.maxX() / tw, v[2] = s.maxY() / th;
        u[3] = s.maxX() / tw, v[3] = s.minY() / th;
    }
    const SDL_Color col{c.color.r, c.color.g, c.color.b, c.color.a};
    SDL_Vertex vs[4];
    for (int i = 0; i < 4; ++i) vs[i] = vertex({m.px(c.corners[i].x), m.py(c.corners[i].y)}, col, u[i], v[i]);
    SDL_SetTextureBlendMode(tex, blend);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    drawTriangles(renderer_, tex, vs);
}

void SdlRenderer::drawSolid(const DrawCommand& c, const Mapping& m) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    if (axisAligned(c)) {
        const float x0 = m.px(c.corners[0].x), x1 = m.px(c.corners[1].x);
        const float y0 = m.py(c.corners[0].y), y1 = m.py(c.corners[3].y);
        // Whole pixels, rounded edge by edge: rectangles that meet in design units meet on screen
        // too, without a seam or a doubly blended line between them.
        const int left = static_cast<int>(std::lround(std::min(x0, x1)));
        const int right = static_cast<int>(std::lround(std::max(x0, x1)));
        const int top = static_cast<int>(std::lround(std::min(y0, y1)));
        const int bottom = static_cast<int>(std::lround(std::max(y0, y1)));
        const SDL_Rect r{left, top, right - left, bottom - top};
        SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, c.color.a);
        SDL_RenderFillRect(renderer_, &r);
        return;
    }
    const SDL_Color col{c.color.r, c.color.g, c.color.b, c.color.a};
    SDL_Vertex vs[4];
    for (int i = 0; i < 4; ++i) vs[i] = vertex({m.px(c.corners[i].x), m.py(c.corners[i].y)}, col, 0, 0);
    drawTriangles(renderer_, nullptr, vs);
}

}  // namespace eng
